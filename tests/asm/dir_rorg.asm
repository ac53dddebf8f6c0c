; Relocated code and the listing switches
	org	100h
	nop
	rorg	8000h
here:	jp	here
	rend
	phase	9000h
there:	dw	there
	dephase
	nolist
	list
	db	1
