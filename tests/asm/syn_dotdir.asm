; quom: -quiet -dotdir
; Directives with and without a dot; dotted block words
	.db	1
	db	2
	.ORG	10h
	.dw	3
m	macro
	.db	4
	.endm
	m
	.rept	2
	db	5
	.endr
