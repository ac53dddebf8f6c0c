; quom: -quiet -Fbin
; Files may be nested 100 deep (the main source counting as the first): this
; one includes itself until it stands at the hundredth level, one byte each.
; (A repeat block of one or no pass holds the include: an if block would
; stay open through all levels and meet the limit of if nesting first.)
	ifndef	depth
depth	set	1
	else
depth	set	depth+1
	endif
	db	depth
	rept	(depth < 100) & 1
	include	"inc_depth.asm"
	endr
