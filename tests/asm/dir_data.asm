; Data directives of every width and their synonyms
	byte	1
	defb	2
	dfb	3
	asc	"ab"
	asciiz	"ab"
	string	'cd'
	fcb	4
	data	5
	ascii	"e"
	wor	1
	word	0x1234
	addr	2
	dw	3
	dfw	4
	defw	5
	fdb	6
	defp	0x123456
	defl	0x12345678
	abyte	128, "AB", 1
	abyte	1, 'A'
	defm	/hi/
	text	"xyz"
	fcc	'x'
