; quom: -quiet -Ftest -L {lst}
; Lines about the length the line reader copies as one block (32
; characters): in a file, in macro and repeat bodies and their
; expansions, with arguments that end a line, near the ends of both
; files (the included one ends in a macro body with no line end).
	include	"src_short_lines.inc"
	db	1,2	;xxxxxxxxxxxxxxxxxxxx
	db	1,2	;xxxxxxxxxxxxxxxxxxxxx
	db	1,2	;xxxxxxxxxxxxxxxxxxxxxx
	db	1,2	;xxxxxxxxxxxxxxxxxxxxxxx
	db	1,2	;xxxxxxxxxxxxxxxxxxxxxxxx
	db	1,2	;xxxxxxxxxxxxxxxxxxxxxxxxx
	db	1,2	;xxxxxxxxxxxxxxxxxxxxxxxxxx
	ld	a,(ix+5)		; thirty-two chars
	ld	a,(ix+5)		; thirty-two charsX
	ld	a,(ix+5)		; thirty-two char
	pair	3,4
	pair	0x1234,0x5678	; longer arguments
	pair	1+2+3+4+5+6+7+8+9+10+11+12+13+14+15,2
	last	"abcdefghijklmnopqrstuvwxyz0123"
	rept	2
	db	9
	db	1,2	;xxxxxxxxxxxxxxxxxxxxxxx
	endr
	rept	3
	ld	a,(ix+5)		; thirty-two chars
	db	8
	endr