; quom: -quiet -Fbin
; Offsets and lengths of a binary include of a 10-byte file.
	org	0
	incbin	"inc_ten.bin", 4
	incbin	"inc_ten.bin", 4, 100
	incbin	inc_ten.bin, 4, -3
	incbin	'inc_ten.bin', 2, 3
	incbin	"inc_ten.bin"
	incbin	"inc_ten.bin", 10
	incbin	"inc_ten.bin", -3, 1
