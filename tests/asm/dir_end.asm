; end in an included file stops all later lines, in every file
	db	1
	include	"dir_end.inc"
	db	3
	endif
	garbage that is never parsed
