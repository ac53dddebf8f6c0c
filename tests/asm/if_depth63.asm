; a line read at level 63 ends the run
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
	if	1
	db	63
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
	endif
