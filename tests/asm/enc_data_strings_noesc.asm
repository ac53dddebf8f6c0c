; quom: -quiet -Ftest -o {out}
; Without -esc a backslash in a string is itself, also before a quote.
	org	0
	db	"back\slash", 'end\', "\"
	db	"\x41", "\\"
