; quom: -quiet -Ftest -o {out} -L {lst}
; Data operands that start with a letter but name no register (longer
; names that begin with one, in any case) are symbols read where they
; stand; enc_data_names_refused has those the operand reader refuses.
	org	0
	db	ab, hlx, ix_table, a1, b_, hl2, xpcx, iyhx, afx, ixlong
	dw	late, late+1, late - 1, late*2 , late	; comment
	dw	ab.c, fwd, fwd+late
	db	A1, Ab, HLX, aF1, late	;comment
	defb	late,late
	abyte	1, late, hlx
	defl	late, -late
	defp	late, hlx
ab:	db	0
.c:	db	1
hlx	equ	2
ix_table equ	3
a1	equ	4
b_	equ	5
hl2	equ	6
xpcx	equ	7
iyhx	equ	8
afx	equ	9
late	equ	10
ixlong	equ	11
A1	equ	12
Ab	equ	13
HLX	equ	14
aF1	equ	15
fwd:
