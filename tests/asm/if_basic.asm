; Conditional blocks: choice, nesting, else toggling, skipped lines
	if	0
	db	1
	else
	db	2
	endif
	if	1
	db	3
	else
	db	4
	endif
	if	1
	db	5
	else
	db	6
	else
	db	7
	endif
	if	0
	if	1
	db	8
	endif
	db	9
	endif
	if	0
lbl:	endif
	db	10
  ENDIF
	db	11
	if	0
	ifdef	nothing
	else
	db	12
	endif
	garbage here is never parsed: ld a,(((
	el
	db	13
	endif
	ifeq	0
	db	14
	endif
	ifgt	-1
	db	15
	endif
	ifge	0
	db	16
	endif
	iflt	-1
	db	17
	endif
	ifle	1
	db	18
	endif
	ifne	2
	db	19
	endif
