; Space directives: counts, fills, element sizes and the fixed reservations
	ds	2
	dsb	1,0aah
	fill	1
	reserve	1
	spc	1
	blk	1
	dc	3
	defs	2,$12
	rmb	1
	bsz	1
	zmb	1
	dsw	2,1234h
	blkw	1
	byt
	wrd
	ds	count
count	equ	3
