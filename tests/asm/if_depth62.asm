; 62 nested blocks assemble their innermost line
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	if	1
	db	62
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
	endif
