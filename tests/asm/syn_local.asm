; Local labels attach to the last global label
main:	nop
1$:	nop
.x:	nop
	dw	1$, .x
other:	nop
1$:	nop
.x	equ	42
	dw	1$, .x, main.x, other.x
