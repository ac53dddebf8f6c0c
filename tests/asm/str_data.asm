; quom: -quiet -Fbin
; Strings in data lists without -esc: a backslash is an ordinary character.
	org	0
	db	"ab", "", 'a'
	db	"a\n"
	db	'it''s'
	db	1,'xy',3
	abyte	128, "AB"
	defm	/hi/
	defm	'x'
	ex	af,af'
	db	"a;b", ';'	; comment
; In a macro body \\ is one backslash, or two with -esc, so the string
; keeps a backslash either way.
slash	macro
	db	"\\n"
	endm
	slash
