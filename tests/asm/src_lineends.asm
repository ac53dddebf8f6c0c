; quom: -quiet -Fbin -L {lst}
; CR LF, LF, lone CR and LF CR all end lines.
	org	0
	db	1
	db	2	db	3
	db	4
