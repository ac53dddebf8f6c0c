; quom: -quiet -maxerrors=50
; Statement fields that draw messages while they are taken apart, each
; twice (the second time as a text met before): an open or a surplus
; parenthesis, empty, missing and surplus operands, garbage, a comment
; glued to the mnemonic.
	org	0
	ld	a,(ix+2	; a parenthesis left open
	ld	a,(ix+2	; a parenthesis left open
	ld	a,2)	; one closed too many
	ld	a,2)	; one closed too many
	ld	a,,b	; an empty operand
	ld	a,,b	; an empty operand
	ld	,a
	ld	a,	; a missing last operand
	ld	a,b,c,d	; one operand too many
	ld	a,b,c,d	; one operand too many
	ld	a,b c	; garbage after the operand
	ld	a,b c
	ld	a,(2))
	nop;a comment right after the mnemonic
	ld(hl),a
	ld	a,"b
