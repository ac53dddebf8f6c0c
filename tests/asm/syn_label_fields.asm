; quom: -quiet -Ftest -maxerrors=50
; The label field before directives, macro calls, structure instances and
; equates, with and without its colon; local labels of every form under
; several scopes; a long name followed by shorter ones, whose names must
; not keep the longer one's tail.
twice	macro	v
	db	\v, \v
	endm
	struct	pair
lo:	db	0
hi:	db	0
	endstruct
	org	0
a_rather_long_global_label_name:	db	1
.a_rather_long_local_label_name	db	2
sb:	dw	a_rather_long_global_label_name.a_rather_long_local_label_name
.l:	twice	3
.m	twice	4
sc	pair	5, 6
sd:	pair	7
.l	equ	8
.m:	equ	9
se	=	10
sf:	=	11
	dw	sc, sd, se, sf, .l, .m, sb.l, sb.m, sd.l, sd.m
1$:	db	12
2$	db	13
g$:	db	14
	dw	1$, 2$, g$
sd.n:	db	15
	dw	sd.n, pair.lo, pair.hi
_u:	DB	16
.x:
	dw	.x, _u.x
;column-one comment
	db	17
.	db	19
