; quom: -quiet -Fbin
; The same statement text met again: one that names a symbol, the current
; position or a local label is read again each time (the value may have
; changed), and one that drew a message draws it again.
n	set	1
	ld	a,n
n	set	2
	ld	a,n
	ld	hl,$
	ld	hl,$
	rept	2
	ld	a,(1+2
	endr
	ld	a,(1+2
one:
.x	jp	.x
two:
.x	jp	.x
	ld	bc,300
	ld	bc,300
