; The directive spellings not used by the other cases
	incdir	dir_incdir
	include	dir_names.inc
	repeat	2
	db	1
	endrep
	rept	1
	db	2
	endrepeat
	mac	one
	db	3
	endmac
	macro	two, p, q
	db	\p, \q
	endmacro
	one
	two	4, 5
	structure	pair
lo:	db	6
hi:	db	7
	endstructure
	pair	, 8
	dw	pair.hi
