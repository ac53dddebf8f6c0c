; quom: -quiet -unsshift -Fbin
; ">>" shifts in zeros under -unsshift: when folded, when evaluated through an
; equate defined later, and on 128-bit constants; "<<" is unchanged.
	defl	-8>>1, m>>1, m>>33, -4294967304>>1, m<<1
m	equ	-8
