; quom: -quiet -Fbin -rcm2000
; A prefix word changes the bytes of the statement after it, not those of
; the same text without one.
	altd	ld	a,b
	ld	a,b
	ioi	ld	a,(1234h)
	ld	a,(1234h)
	ioe	altd	ld	a,(1234h)
	ld	a,(1234h)
