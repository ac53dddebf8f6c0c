; quom: -quiet -maxerrors=50
; Structure misuse
	endstruct
	struct	a
f:	db	1
	nop
	struct	b
	endstruct
	struct
	a
	a	1,2
	a	1,2,3
