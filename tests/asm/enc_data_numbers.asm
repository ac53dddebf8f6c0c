; quom: -quiet -Ftest -o {out}
; Numbers in data lists are put into their atoms when they are read; the
; other operands stay definitions for the final pass. Both must give the
; same atoms, bytes and messages, in the same order: the range limits of
; each width, number forms and what only looks like one, a structure's
; fields (copied as definitions by an instance), bytes in an uninitialised
; section, and a final-pass message on an earlier line.
	org	0
	ld	hl, big		; warned in the final pass, before the lines below
	db	255, -128
	dw	65535, -32768, 65536, -32769
	defp	0FFFFFFh, -800000h, 1000000h
	defl	-1, 0FFFFFFFFh
	db	$7f, %101, 0x10, 12h, 1010b, 'A', (5), 5*(2+1), -1, ~0, 1 + 1
	dw	$, $+1
	db	1+late, 8
	abyte	1, 2, "a"
	dw	late-$, 2
lbl:	db	3
	struct	pt
one:	db	1
two:	dw	2, 3
	endstruct
	pt
	pt	7, late
big	equ	70000
late	equ	9
	section	store, "u"
	db	1, 2
	dw	3
