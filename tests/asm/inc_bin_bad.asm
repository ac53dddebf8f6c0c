; quom: -quiet
; An offset beyond the end of the file is refused.
	incbin	"inc_ten.bin", 11
