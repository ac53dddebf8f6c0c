; quom: -quiet -L {lst}
; A fault in a repeat body is reported under the block's name, with line
; numbers counted from the block start, once for both passes.
	nop
	rept	2
	nop
	bogus
	endr
