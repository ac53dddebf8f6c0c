; quom: -quiet -Fbin
; A file included twice is read twice; names differing in case or in the
; separator are the same file.
	org	0
	include	"inc_part.inc"
	include	INC_PART.INC
	include	"./inc_part.inc"
	include	.\INC_part.inc
	db	1
