; quom: -quiet -maxerrors=20 -L {lst}
; A lone label's value, and whether it is a constant, where one is
; evaluated: a structure's field is an offset, a label of an org section is
; fixed only once the addresses are (not yet in a conditional), a label of
; a relocatable section never is, and $ is the address of its statement.
	struct	pt
x:	db	0
y:	dw	0
	endstruct
	if	pt.y
	db	1
	endif
	org	100h
here:	if	here
	endif
	jp	here
	dw	$, here, $
	ds	2, here
	section	code
there:	jp	there
	dw	there, $
	ds	2, there
	db	there
