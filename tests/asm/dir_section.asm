; quom: -quiet -maxerrors=50
; Sections: default attributes, .bss, explicit attributes, switching back
	db	1
	section	.bss
	ds	2
	section	.BSS
	ds	1
	section	data,"adrw"
	db	3
	section	"quoted name"
	db	4
	section	.text
	db	5
	section	attrs, xyz
	db	6
	section
	db	7
