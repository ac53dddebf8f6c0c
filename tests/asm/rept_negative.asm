; quom: -quiet
; A negative count is refused and the body is skipped.
	rept	-1
	nop
	endr
