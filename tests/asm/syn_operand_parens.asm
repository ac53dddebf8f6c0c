; quom: -quiet -Ftest
; Parentheses of operands that the one-scan split takes: a pair opening at
; the first character and closing at the last encloses the operand (an
; address, or a register through which memory is reached) however many
; pairs stand inside it; pairs that open or close elsewhere leave it an
; expression. The shapes stand first and last, alone and before a comment.
; Those that fit no form are in syn_operand_parens_refused.
	org	0
lbl:	ld	a,((5))
	ld	((5)),a
	ld	a,((1+2))	; nested
	ld	a,(1)+(2)
	ld	hl,(1)+(2)
	ld	hl,((lbl))
	ld	hl,((lbl)+1)
	ld	hl,(lbl)+(1)
	ld	hl,( (lbl) + 1 )	; blanks inside
	ld	a,(ix+(2*3))
	ld	(ix+(2*3)),a
	ld	a,(ix+(2)*3)
	ld	(iy-(1+1)),2
	ld	a,(2*(1+1))
	ld	a,(2)*(1+1)
	out	((0feh)),a
	in	a,((0feh))
	ld	hl,((2))*3
	ld	hl,(((2))*3)
	jp	(hl)
	ex	(sp),hl
	ld	b,( hl )
	ld	( hl ),c ; a comment after the last operand
