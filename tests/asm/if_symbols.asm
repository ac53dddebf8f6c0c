; Symbol conditions: defined, used, local labels
	dw	ref
	ifdef	ref
	db	1
	endif
	ifndef	ref
	db	2
	endif
ref:
	ifd	ref
	db	3
	endif
	ifnd	unknown
	db	4
	endif
	dw	used
	ifused	used
	db	5
	endif
	ifnused	unknown
	db	6
	endif
	ifused	ref
	db	7
	endif
.loc:
	ifdef	.loc
	db	8
	endif
	ifdef	ref.loc
	db	9
	endif
	ifdef	ref.other
	db	10
	endif
