; quom: -quiet -maxerrors=50
; Conditional errors
	else
	endif
	if	later
	db	1
	endif
	ifdef
	ifused	1$
	if	1
	db	2
later:
