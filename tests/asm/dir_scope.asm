; quom: -quiet -maxerrors=50
; Scope directives and the scope-conflict warning
	xref	foo
	weak	foo
	xdef	bar, baz
	local	bar
	global	qux
	extern	qux
	weak	w
	local	l
	xlib	l
	lib	l
bar:	nop
baz	equ	1
