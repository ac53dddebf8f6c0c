; Macro definitions in label form, in either case
foo MACRO a,b
	db	\a, \b
	endm
bar: macro p
	dw	\p
	ENDM
	foo	1, 2
	bar	0x1234
