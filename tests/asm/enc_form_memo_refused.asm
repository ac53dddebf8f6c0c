; quom: -quiet -rcm4000 -maxerrors=50 -Ftest
; Statements refused after one of the same mnemonic and operand count was
; accepted, and accepted after a refused one: a text that is no condition
; name is not taken by a condition slot, whatever an earlier statement's
; operand in its place was; other registers, a second register after "+"
; that no form takes and text after it that makes no operand are refused
; in the place where an earlier statement's were accepted.
 jp nz,lab
 jp nzz,lab
 jp nz,lab
 ld a,(q1)
 ld b,(q1)
 ld b,(q2)
 ld a,(q2)
 ret x
 ret nz
 ret x
 ld i,(1+q3
 ld i,a
 ld a,(1+q3
 ld pw,px+hl
 ld pw,px+bc
 ld pw,px+de
 ld a,(px+hl)
 ld a,(px+hl x)
 ld hl,(sp+hl)
 ld hl,(sp+hl x)
lab: nop
q1 equ 1
q2 equ 2
q3 equ 3
