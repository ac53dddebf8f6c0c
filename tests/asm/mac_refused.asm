; quom: -quiet -Fbin
; Macros named like mnemonics or directives are refused; their bodies are
; skipped and the statements keep their meaning.
PUSH	macro
	db	0FFh
	endm
org	macro
	db	0FEh
	endm
	org	0
	push	bc
