; quom: -quiet -Fbin
; Argument forms of a macro call, the count and the lengths.
show	macro	first, second
	db	\#, \?1, \?2, \?3, \?9
	db	\1
	db	\second
	db	\3\0\5
	endm
count	macro
	db	\#, \?1, \?2, \?3
	endm
	org	0
	show	"a,b", <'x','y'>, 'q'	; comment
	show	'it''s', <2>>1>, 7
	count	a,,b
	count	a,
	count	  ab  , cd  ; blanks around arguments are dropped
	count
