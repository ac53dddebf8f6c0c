; Keywords after a label in any case; a longer word is no keyword
a1	Equ	1
a2	eQ	2
a3	sEt	3
a4:	EQ	a3+1
m1	Mac
	db	9
	endm
m2:	MaCrO
	db	8
	endm
equals	macro
	db	7
	endm
settle	macro
	db	6
	endm
	m1
	m2
b1	equals
b2:	settle
	db	a1, a2, a3, a4
