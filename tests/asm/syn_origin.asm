; Origin statements in all their spellings
$ = 100h
	db	1
$ equ 200h
	db	2
	$=300h
	db	3
$=400h
	db	4
	org	500h
	db	5
	org	$+4
	db	6
	org	$ + 2,0ffh
	db	7
