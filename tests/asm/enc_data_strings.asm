; quom: -quiet -esc -maxerrors=100 -Ftest -o {out} -L {lst}
; Strings in data lists: a closed one without escapes or doubled quotes is
; its characters; every other kind (escapes, doubled delimiters, an open
; string) and a one-character constant must give the same bytes and
; messages in the same order.
	org	0
	db	"plain text", 'other quote', ""
	db	'', "x", 'y', "z"+1, 'a'-'b'
	db	"ab"+1, 2
	db	"it's", 'say "hi"', "semi;colon", 'com,ma'
	db	"dou""bled", 'it''s', """", ''''
	db	"tab\there", 'esc\e\\', "\x41\101\"", "bad\q"
	db	"a", "ab", "abc", "sixteen chars..", "seventeen chars.."
	abyte	1, "abc", 'z', 0
	abyte	-1, "ABC" , ""
	asciiz	"hi", 'there'
	defm	"delimited"
	defm	/slashed/
	defm	"x"
	text	"open
	dw	"ab", 'c'
	struct	rec
name:	db	"abc", 'q'
	endstruct
	rec
	db	"unterminated
	db	"two" "three"
	db	'last'	; comment
