; quom: -quiet -Ftest -maxerrors=1000
; Operands in parentheses, as the one-scan split takes them, that fit no
; form of their mnemonic (syn_operand_parens has those that do): an
; expression in a register's place, a register inside two pairs, a pair
; around nothing. Lines that fit stand between them: nop, and a register's
; name inside two pairs where an address may stand, which reads as a symbol
; of that name (never resolved here: the errors end the run first).
	org	0
lbl:	ld	(1)+(2),a
	ld	a,(ix+(1)),b
	ld	(iy-(1+1)),(2)
	nop
	ld	a,((ix+1))
	ld	a,((hl))
	jp	((hl))
	jp	((lbl))
	ld	sp,(hl)
	ex	((sp)),hl
	ld	a,()
	ld	a,( )
	ld	a,(  )	; only blanks
	ld	a,(ix+)
