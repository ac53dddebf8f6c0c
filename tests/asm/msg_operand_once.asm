; quom: -quiet
; An operand is read once per statement, however many forms of the
; mnemonic are tried against it, so each of its messages appears once: the
; division by zero and the missing ")" are not repeated for every form of
; ld that fits the first operand, and do not add up to the five errors
; that end a run. The first line is also the first use of "$", which reads
; the operand a second time (see sym_operand_imports), still silently. Two
; operands with the same message show it once.
 ld hl,(1/0+$
 ld (1/0),(2+3
 ld (ix+1/0),2/0
 nop
