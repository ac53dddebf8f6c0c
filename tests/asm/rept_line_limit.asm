; quom: -quiet -Fbin
; A repeat of two billion passes stops at the limit on source lines (every
; pass counted) long before memory runs out.
	rept	2000000000
	nop
	endr
