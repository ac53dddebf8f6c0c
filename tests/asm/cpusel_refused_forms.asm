; quom: -quiet -maxerrors=50
; Operand texts that fit no form: a parenthesised 8-bit register is no
; register, a parenthesised pair is no pair, text after a register is not
; ignored, a register plus an offset is no number, and an unbalanced operand
; is not read as an expression.
 add a,(c)
 ld b,(d)
 push (hl)
 pop (ix)
 add hl,(de)
 ld a,b c
 ld a,b+1
 push hl+1
 ld (ix+5,a
 ld a,(hl+1)
 jp (ix+2)
 ld a',b
 nop a
 ld a
 push
; A data operand is a value: a bare register or a register plus an offset is none.
 db a
 db b+1
 db 1 2
