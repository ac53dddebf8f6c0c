; quom: -quiet -Fbin
; rept 2 around rept 3 gives six; rept 0 skips its body.
	org	0
	rept	2
	rept	3
	nop
	endr
	endr
	rept	0
	db	0FFh
	endr
	db	1
