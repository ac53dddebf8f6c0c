; quom: -quiet -maxerrors=50
; Directive misuse: stray block ends, defc without a name
	endm
	ENDMACRO
	endr
	endrepeat
	defc	3
	defc
