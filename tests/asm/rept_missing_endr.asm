; quom: -quiet
; A repeat block that runs to the end of its source.
	rept	2
	nop
