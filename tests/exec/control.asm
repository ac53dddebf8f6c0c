; Control flow and exchanges: jp, call, ret and jr on every condition under
; a table of flag values; djnz forwards and backwards; jr to both ends of its
; range; rst to every vector but 0 (the entry point); daa after BCD addition
; and subtraction; ex af,af', exx, ex de,hl, ex (sp),hl; push and pop af.
        org     0
        jp      begin

        org     08h
        ld      a,08h
        ret
        org     10h
        ld      a,10h
        ret
        org     18h
        ld      a,18h
        ret
        org     20h
        ld      a,20h
        ret
        org     28h
        ld      a,28h
        ret
        org     30h
        ld      a,30h
        ret
        org     38h
        ld      a,38h
        ret

        org     40h
begin:
        include "harness.inc"

cond_out        equ     results         ; per flag value: 8 jp, 8 call,
                                        ; 8 ret, 4 jr (1 taken, 0 not)
daa_out         equ     results+400h    ; per BCD pair: sum, F, difference, F

; The taken/not-taken byte of one conditional jump, call, return, jr at HL;
; none of them changes the flags they test.
try_jp  macro   cc
        ld      a,1
        jp      \cc,.n\@
        ld      a,0
.n\@:   ld      (hl),a
        inc     hl
        endm

try_call macro  cc
        ld      a,0
        call    \cc,set_one
        ld      (hl),a
        inc     hl
        endm

try_ret macro   cc
        ld      a,1
        call    .r\@
        jr      .n\@
.r\@:   ret     \cc
        ld      a,0
        ret
.n\@:   ld      (hl),a
        inc     hl
        endm

try_jr  macro   cc
        ld      a,1
        jr      \cc,.n\@
        ld      a,0
.n\@:   ld      (hl),a
        inc     hl
        endm

main:
        ld      hl,cond_out
        ld      de,flag_values
        ld      b,FLAG_VALUES
next_flags:
        ld      a,(de)
        ld      c,a
        push    bc
        pop     af                      ; F = the table's value
        try_jp  nz
        try_jp  z
        try_jp  nc
        try_jp  c
        try_jp  po
        try_jp  pe
        try_jp  p
        try_jp  m
        try_call nz
        try_call z
        try_call nc
        try_call c
        try_call po
        try_call pe
        try_call p
        try_call m
        try_ret nz
        try_ret z
        try_ret nc
        try_ret c
        try_ret po
        try_ret pe
        try_ret p
        try_ret m
        try_jr  nz
        try_jr  z
        try_jr  nc
        try_jr  c
        inc     de
        dec     b
        jp      nz,next_flags

        ; jr to both ends of its range: -128 and +127.
        ld      a,0
        jr      far_back_start          ; +126
far_back:
        inc     a
        jr      after_back
        ds      123,76h
far_back_start:
        jr      far_back                ; -128
after_back:
        assert  far_back_start+2-far_back == 128
jr_forward:
        jr      far_forward             ; +127
        ds      127,76h
far_forward:
        assert  far_forward-(jr_forward+2) == 127
        inc     a
        check_a 2

        ld      b,3                     ; djnz backwards ...
        ld      a,0
count:  inc     a
        djnz    count
        check_a 3
        ld      b,2                     ; ... and forwards
        djnz    skip
        call    check_fail
skip:   djnz    skip2                   ; B reaches 0: falls through
        jr      skip3
skip2:  call    check_fail
skip3:  call    check_pass

        ld      a,0                     ; rst to every vector but 0
        rst     08h
        check_a 08h
        rst     10h
        check_a 10h
        rst     18h
        check_a 18h
        rst     20h
        check_a 20h
        rst     28h
        check_a 28h
        rst     30h
        check_a 30h
        rst     38h
        check_a 38h

        ld      bc,1111h                ; exx keeps the other set apart
        ld      de,2222h
        ld      hl,3333h
        exx
        ld      bc,4444h
        ld      de,5555h
        ld      hl,6666h
        exx
        ex      de,hl
        check_hl 2222h
        ld      h,b
        ld      l,c
        check_hl 1111h
        exx
        check_hl 6666h
        ex      de,hl
        check_hl 5555h
        push    bc
        pop     hl
        check_hl 4444h
        exx

        ld      a,12h                   ; ex af,af' with the carry
        scf
        ex      af,af'
        ld      a,34h
        or      a
        ex      af,af'
        call    nc,check_fail
        check_a 12h
        ex      af,af'
        call    c,check_fail
        check_a 34h

        ld      hl,12D7h                ; pop af sets every flag it names
        push    hl
        pop     af
        call    nz,check_fail
        call    nc,check_fail
        call    po,check_fail
        call    p,check_fail
        push    af
        pop     hl
        check_hl 12D7h
        ld      hl,1234h                ; ex (sp),hl
        push    hl
        ld      hl,5678h
        ex      (sp),hl
        check_hl 1234h
        pop     hl
        check_hl 5678h

        ; daa after add and sub of every pair of BCD bytes in the table.
        ld      ix,daa_out
        ld      hl,bcd_values
        ld      b,BCD_VALUES
daa_first:
        ld      de,bcd_values
        ld      c,BCD_VALUES
daa_second:
        ld      a,(de)
        push    bc
        ld      b,a
        ld      a,(hl)
        add     a,b
        daa
        push    af
        pop     bc
        ld      (ix+0),b
        ld      (ix+1),c
        ld      a,(de)
        ld      b,a
        ld      a,(hl)
        sub     b
        daa
        push    af
        pop     bc
        ld      (ix+2),b
        ld      (ix+3),c
        pop     bc
        inc     ix
        inc     ix
        inc     ix
        inc     ix
        inc     de
        dec     c
        jr      nz,daa_second
        inc     hl
        djnz    daa_first
        ret

set_one:
        ld      a,1
        ret

flag_values:
        db      00h, 0FFh, 01h, 40h, 04h, 80h, 0FEh, 0BFh, 0FBh, 7Fh
FLAG_VALUES     equ     $-flag_values
bcd_values:
        db      00h, 01h, 09h, 10h, 19h, 45h, 50h, 55h, 90h, 99h
BCD_VALUES      equ     $-bcd_values
