; quom: -quiet -Fbin -maxerrors=1000
; Statements that the final pass encodes (their value is known only then)
; inside macro calls, nested calls, repeat blocks and a recursion deeper
; than eight calls: each message names the line its statement was read at
; and the way there, whichever way the statement before led to it (the next
; line, back to the caller just after the call or further on, a repeat
; block starting again, a new call's first line, back up more than one
; level at once).
inner	macro
	nop
	ld	a,far		; out of range, in the final pass
	inc	a
	endm

outer	macro
	ld	b,c
	inner
	ld	c,b
	inner

	ld	d,e		; after a blank line: further on in the caller
	rept	2
	xor	a
	ld	a,far+\1	; a repeat block inside the call, started again
	endr
	endm

ends_in	macro
	ld	b,c
	inner			; the last line: back two levels at once
	endm

deep	macro
	if	\1 > 0
	add	a,b
	deep	\1-1
	ld	e,far+\1	; back from a call nine levels down, one level at a time
	endif
	endm

	org	100h
start:	nop
	inner
	nop
	outer 1
	outer 2
	inner
	inner
	; a comment line, then on
	ld	h,l
	deep	10
	nop
	ld	l,far
	ends_in
	ld	h,far		; two levels up, the line after the call
	ends_in

	ld	h,far+1		; two levels up, further on
	outer	3
	ld	l,far+2		; from a repeat block in a call
far	equ	300
