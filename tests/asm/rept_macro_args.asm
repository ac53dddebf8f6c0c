; quom: -quiet -Fbin
; A repeat block in an expansion with arguments substitutes them on every
; pass; in one without arguments the backslashes stay.
m	macro
	rept	2
	db	"\1"
	endr
	endm
	org	0
	m	AB
	m
