; quom: -quiet -Fbin -msgformat=gnu
; Two repeat blocks in one macro body, one nested in the other: every call
; meets the same blocks again, and a fault in each is reported at the line
; of the file where it is written, whichever call met it.
stuff	macro
	rept	2
	db	\1
	rept	1
	db	\2
	endr
	endr
	rept	1
	dw	\3
	endr
	endm
	stuff	300, 1, 2
	stuff	2, 400, 3
	stuff	1, 2, 70000
