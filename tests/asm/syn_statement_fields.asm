; quom: -quiet -Ftest
; How a statement field is taken apart: the first word, the operands at the
; commas outside parentheses and strings, and the comment. Each text comes
; twice, as a statement met again is taken by its text. The faulty shapes
; are in syn_statement_faults.
	org	0
	ld	(ix+(2*3)),(1+1)*2
	ld	(ix+(2*3)),(1+1)*2
	ld	a , ( hl )	; blanks inside and around
	ld	a , ( hl )	; blanks inside and around
	ld	a,(ix+1)	;a comment with a comma, and (
	ld	a,(ix+1);the same without a blank
	ex	af,af'
	ex	af,af'	; the apostrophe belongs to the register
	ld	a,','
	ld	a,')'
	ld	a,'('
	cp	';'
	cp	';'	; a comment character in a string
	ld	bc,"ab"
	nop	;
	out	(0feh),a
	jp	(hl)
	ld	a,lbl
lbl:	ld	hl,lbl
