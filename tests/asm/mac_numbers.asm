; quom: -quiet -Ftest
; The numbers a macro body is given: the argument count (two digits), an
; argument's length (two digits, and 0 past the last argument) and the
; expansion's id, six digits, in a label.
many	macro	a, b
	db	\#, \?1, \?2, \?9
here\@:	dw	here\@
	db	\a, \b\9
	endm
	org	0
	many	1+1+1+1+1+1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
	many	1, 22
