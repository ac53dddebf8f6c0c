; quom: -quiet -Fbin -ignore-mult-inc
; With -ignore-mult-inc a name already included (in any case, with either
; separator) is skipped silently; another spelling of the path is new.
	org	0
	include	"inc_part.inc"
	include	"Inc_Part.inc"
	include	"./inc_part.inc"
	include	".\Inc_Part.inc"
	db	1
