; An instance written while the layout's own section is current copies
; only the fields that existed before it
	struct	rec
f:	db	1
g:	dw	2
	endstruct
	section	rec
	rec	5
	section	.text
	db	rec.g, rec
