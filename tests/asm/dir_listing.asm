; quom: -quiet -L {lst}
; nolist stops listing lines until list
	db	1
	nolist
	db	2
	list
	db	3
