; Label-field forms that assemble cleanly
start:nop
second nop
third: nop
fourth:: nop
fifth::
	nop
_under:	db 1
x	equ	1
y:	equ	x+1
z	=	y*2
w	eq	3
v	set	4
v	SET	5
u	EQU	6
Q:	DB	7
