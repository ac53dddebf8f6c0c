; quom: -quiet -Fbin
; A second definition hides the first; text before endm is lost; a repeat
; block in a body is expanded at each call with the call's arguments.
	org	0
val	macro
	db	1
	endm
	val
val	macro
	db	2
done:	endm
	val
	ifdef	done
	db	0EEh
	endif
many	macro
	rept	\1
	db	\2
	endr
	endm
	many	3, 7
	many	0, 9
pair	macro	\x, \y
	db	\y, \x
	endm
	pair	1, 2
