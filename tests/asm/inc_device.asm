; quom: -quiet -Fbin
; Only a regular file can be included as source.
	db	1
	include	"/dev/zero"
	db	2
