; quom: -quiet -Fbin -L {lst}
; Lone CR and CR LF line ends inside repeat blocks of a file, after lines
; ending in LF only: each is a line end on every pass, the nested block too;
; then a block with none, the next CR after it.
	org	0
	db	1
	rept	2
	db	2	db	3
	rept	2
	db	4	db	5
	endr
	db	6
	endr
	db	7
	rept	2
	db	8
	db	9
	endr
	db	10	db	11
