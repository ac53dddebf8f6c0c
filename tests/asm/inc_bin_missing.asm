; quom: -quiet
; A binary include that cannot be found ends the run.
	incbin	"no_such_file.bin"
