; A block opened in an included file is closed by the includer
	include	"if_include.inc"
	db	1
	endif
	db	2
