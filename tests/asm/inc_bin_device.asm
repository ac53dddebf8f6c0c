; quom: -quiet -Fbin
; Only a regular file can be included as binary: a device never ends.
	db	1
	incbin	"/dev/zero"
	db	2
