; quom: -quiet
; A macro body that runs to the end of its source.
open	macro
	nop
