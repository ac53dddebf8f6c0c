; quom: -quiet -Fbin
; The last line needs no line end.
	org	0
	db	5