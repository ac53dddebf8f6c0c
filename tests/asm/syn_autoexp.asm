; quom: -quiet -autoexp
; Plain label-field names are exported, local ones are not
val	equ	3
lab:	nop
.loc:	nop
lab.x:	nop
	nop
