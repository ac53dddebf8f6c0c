; Shifts, rotates, bit/set/res, rld/rrd, cpl and neg, and the eight ALU
; operations with their flags, over a table of values and both carries. Each
; operation leaves its result and the flag register for the test to compare.
        org     0200h
        include "harness.inc"

cur_value       equ     results         ; the operand of this round
cur_value2      equ     results+1       ; the second ALU operand
cur_carry       equ     results+2       ; the carry going in: 0 or 1
scratch         equ     results+3       ; the byte (hl) works on
vi              equ     results+4       ; loop indexes
wi              equ     results+5
shift_out       equ     results+100h    ; per value and carry: 12 pairs
bits_out        equ     results+400h    ; per value: 8 bytes
alu_out         equ     results+800h    ; per value, value and carry: 8 pairs

; One shift or rotate of cur_value in reg; stores the result and F.
shift   macro   op, reg
        ld      hl,scratch
        ld      a,(cur_carry)
        rra
        ld      a,(cur_value)
        ld      \reg,a
        \op     \reg
        ld      a,\reg
        call    store
        endm

; One accumulator rotate of cur_value; stores the result and F.
rota    macro   op
        ld      a,(cur_carry)
        rra
        ld      a,(cur_value)
        \op
        call    store
        endm

; A = cur_value op cur_value2 (with the operand in reg); stores A and F.
alu     macro   op, reg
        ld      hl,scratch
        ld      a,(cur_carry)
        rra
        ld      a,(cur_value2)
        ld      \reg,a
        ld      a,(cur_value)
        \op     a,\reg
        call    store
        endm

main:
        ld      iy,shift_out
        ld      ix,bits_out
        xor     a
        ld      (vi),a
next_value:
        call    pick_value
        ld      (cur_value),a
        xor     a
        ld      (cur_carry),a
next_carry:
        shift   rlc, b
        shift   rrc, c
        shift   rl, d
        shift   rr, e
        shift   sla, h
        shift   sra, l
        shift   sll, (hl)
        shift   srl, a
        rota    rlca
        rota    rrca
        rota    rla
        rota    rra
        ld      hl,cur_carry
        inc     (hl)
        bit     1,(hl)
        jp      z,next_carry
        call    bit_ops
        ld      hl,vi
        inc     (hl)
        ld      a,(hl)
        cp      VALUES
        jp      nz,next_value

        ld      iy,alu_out
        xor     a
        ld      (vi),a
alu_value:
        call    pick_value
        ld      (cur_value),a
        xor     a
        ld      (wi),a
alu_value2:
        ld      a,(wi)
        call    value_at
        ld      (cur_value2),a
        xor     a
        ld      (cur_carry),a
alu_carry:
        alu     add, b
        alu     adc, c
        alu     sub, d
        alu     sbc, e
        alu     and, h
        alu     xor, l
        alu     or, (hl)
        alu     cp, b
        ld      hl,cur_carry
        inc     (hl)
        bit     1,(hl)
        jp      z,alu_carry
        ld      hl,wi
        inc     (hl)
        ld      a,(hl)
        cp      VALUES
        jp      nz,alu_value2
        ld      hl,vi
        inc     (hl)
        ld      a,(hl)
        cp      VALUES
        jp      nz,alu_value
        ret

; A = values[vi].
pick_value:
        ld      a,(vi)
; A = values[A].
value_at:
        ld      hl,values
        add     a,l
        ld      l,a
        jr      nc,.same
        inc     h
.same:  ld      a,(hl)
        ret

; Stores A and F at IY and moves IY on by two.
store:  push    af
        ld      (iy+0),a
        pop     de
        ld      (iy+1),e
        inc     iy
        inc     iy
        ret

; For cur_value v, stores at IX: v rebuilt with set from 0 and with res
; from FFh, each bit tested with bit; v after cpl and neg; then rld and
; rrd of v with the next value in (hl): A and (hl) for each.
bit_ops:
        ld      a,(cur_value)
        ld      d,a
        ld      e,0
        ld      c,0FFh
n       set     0
        rept    8
        bit     n,d
        jr      z,$+4
        set     n,e
        bit     n,d
        jr      nz,$+4
        res     n,c
n       set     n+1
        endr
        ld      (ix+0),e
        ld      (ix+1),c
        ld      a,d
        cpl
        ld      (ix+2),a
        ld      a,d
        neg
        ld      (ix+3),a
        ld      a,(vi)                  ; the next value, round the table
        inc     a
        and     VALUES-1
        call    value_at
        ld      (scratch),a
        ld      hl,scratch
        ld      a,d
        rld
        ld      (ix+4),a
        ld      a,(hl)
        ld      (ix+5),a
        ld      a,(cur_value)
        ld      (hl),a                  ; and the other way: (hl) = v ...
        ld      a,(vi)
        inc     a
        and     VALUES-1
        call    value_at                ; ... A = the next value
        ld      hl,scratch
        rrd
        ld      (ix+6),a
        ld      a,(hl)
        ld      (ix+7),a
        ld      de,8
        add     ix,de
        ret

values: db      00h, 01h, 7Fh, 80h, 0FFh, 5Ah, 0A5h, 3Ch
VALUES  equ     $-values                ; a power of two
