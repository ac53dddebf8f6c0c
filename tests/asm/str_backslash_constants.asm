; quom: -quiet -Fbin
; Without -esc a backslash is an ordinary character: '\' is the character
; constant 92 in every operand slot, and "\\" in a macro body becomes the
; one-character string "\", which is the same constant.
	org	0
	ld	a,'\'
	ld	(ix+'\'),'\'
	cp	'\' ; comment
m	macro
	db	"\\", '\', 1
	endm
	m
