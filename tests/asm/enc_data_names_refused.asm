; quom: -quiet -maxerrors=100
; Data operands the operand reader refuses, one a line (a line reports one
; such error): registers alone or with what follows, in any case and of
; any processor, a name followed by more text, and a name never defined.
	org	0
	db	a
	db	1, b+1
	dw	hl-1
	db	ixh
	dw	XPC
	dw	Hl
	dw	AF
	db	r
	db	i
	db	a b
	db	ab 1
	db	ab)
	dw	hl+de
	db	af'
	db	undefined_name
ab	equ	1
