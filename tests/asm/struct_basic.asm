; Structures: field offsets, sizes and instances with initialisers
	struct	point
x:	db	0
y:	dw	0
	endstruct
	struct	rec
name:	db	"abcd"
pad:	ds	4
tag:	db	'Z'
	endstruct
	dw	point.x, point.y, point, rec.pad, rec.tag, rec
	point
	point	5,6
	point	,7
	rec	"xy"
	rec	"abcdef"
	rec	0x41
	rec	, 255
	rec	,,'A'
	rec	'Q'
	rec	""
	rec	"R"
