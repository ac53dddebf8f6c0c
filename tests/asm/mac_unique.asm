; quom: -quiet -Fbin
; \@ gives every expansion labels of its own; the id stack hands one
; expansion's id to a later one.
wait	macro
loop\@:	djnz	loop\@
	endm
open	macro
	jr	skip\@!
	endm
close	macro
skip\@@:
	endm
	org	0
	wait
	wait
	open
	nop
	open
	nop
	nop
	close
	close
