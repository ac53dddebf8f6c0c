; quom: -quiet -Fbin
; A repeat of two billion passes stops at the limit on source lines (every
; pass counted) long before the run ends; were its line an instruction, long
; before memory runs out.
	rept	2000000000
	; one line
	endr
