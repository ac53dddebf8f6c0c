; A block left open before end is still reported
	if	1
	db	1
	end
	endif
