; quom: -quiet -dotdir
; Undotted endm does not end a macro under -dotdir
m	macro
	db	1
	endm
	db	2
