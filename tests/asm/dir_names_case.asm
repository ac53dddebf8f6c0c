; quom: -quiet -Ftest -maxerrors=50
; Directive names in any case, glued to their operands; mnemonics whose
; first and last letters directive names share; macros named like a
; directive or a mnemonic in another case (refused), and one named like no
; keyword but sharing those letters.
	ORG	0
	Db	1
	dB	2
	DEFW	3
	dEfS	1, 4
	db(5)
	db	6;seven
	adc	a,1
	bit	0,a
	set	1,b
	sbc	a,b
	ind
	and	1
	out	(1),a
	ret
Defb	macro
	nop
	endm
Ld	MACRO
	nop
	endm
dob	macro
	db	8
	endm
	dob
	REPT	2
	db	9
	ENDR
