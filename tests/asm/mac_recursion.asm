; quom: -quiet -maxmacrecurs=4
; A macro that calls itself stops at the recursion limit; the call chain
; folds the repeated calls into one line.
deep	macro
	nop
	deep
	endm
	deep
