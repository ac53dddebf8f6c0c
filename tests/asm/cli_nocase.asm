; quom: -quiet -nocase
; Letter case ignored in every name table: a label, a macro, a structure and
; a scoped local label are found in any spelling and keep the first spelling;
; a second definition in another spelling is a redefinition.
	dw	START
Start:	NOP
.Loop:	DJNZ	.loop
Twice	MACRO
	DB	1
	ENDM
	twice
	TWICE
	STRUCT	Pt
X:	db	2
	ENDSTRUCT
	pt	3
	dw	PT.x, pt, start.LOOP
START:	nop
