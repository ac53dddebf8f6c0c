; quom: -quiet -dotdir
; With -dotdir only .endr ends a repeat body: endr inside it is a statement.
	.rept	2
	nop
	endr
	.endr
