; quom: -quiet
; Macro bodies do not nest: the first endm ends outer, the second is a
; stray statement. Expanding outer starts a definition inside an expansion,
; which ends the run.
outer	macro
inner	macro
	nop
	endm
	endm
	outer
