; quom: -quiet -Ftest
; Line ends of every kind, tabs, comment characters in strings and a last
; line with no line end. The warnings name their lines (as the reader counts
; them): a line end read wrongly moves every number after it.
	org	0
	ld	a,(1	; line 6, ends in CR LF
	nop	ld	a,(2	; line 8, after a lone CR
	db	1
	ld	a,(3	; line 11: LF CR ends line 9 and the empty line 10
; a comment; with 'quotes' "and" ; more
		ld		(ix+4) , a	; tabs and blanks around the comma
	ld	a,(5	; line 15
	ld	a,';'
	ld	a,';'	; the same text again, known by its bytes
	cp	','
	db	"x;y",';',"'"	; comment characters in data strings
	ld	a,(6	; line 20, the last line, with no line end