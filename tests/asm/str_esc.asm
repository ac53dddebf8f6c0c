; quom: -quiet -Fbin -esc
; With -esc, backslash sequences in strings stand for single bytes.
	org	0
	db	"a\n"
	db	"\x41\101\x"
	db	"\"", '\''
	db	"a\"b"
	db	"\q"
	db	"\e\t\r\f\b\\"
; In a macro body \\ is one backslash, or two with -esc, so the string
; keeps a backslash either way.
slash	macro
	db	"\\n"
	endm
	slash
