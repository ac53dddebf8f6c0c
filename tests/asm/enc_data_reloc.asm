; quom: -quiet
; Data relocations: absolute, with a byte selected, and relative to the
; current position.
	dw ext+2
	defl lab
	db lab/256
	db <lab
	dw ext-$
lab:	db 0
