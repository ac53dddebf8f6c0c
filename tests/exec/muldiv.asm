; Unsigned 16-bit multiply (32-bit product) and divide (quotient and
; remainder) over a few edge pairs and a run of xorshift pairs. Every pair
; leaves a record; the program checks each division with a multiplication.
        org     4000h
        include "harness.inc"

RANDOM  equ     24                      ; xorshift pairs after the edge pairs
records equ     results                 ; a, b, a*b (4 bytes), a/b, a%b
RECORD  equ     12

main:
        ld      ix,records
        ld      hl,edges
next_edge:
        ld      c,(hl)
        inc     hl
        ld      b,(hl)
        inc     hl
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ld      a,d
        or      e
        jr      z,random_pairs          ; a divisor of 0 ends the table
        ld      (ix+0),c
        ld      (ix+1),b
        ld      (ix+2),e
        ld      (ix+3),d
        push    hl
        call    do_pair
        pop     hl
        jr      next_edge

random_pairs:
        ld      hl,1                    ; the seed
        ld      a,RANDOM
next_random:
        push    af
        call    xorshift
        ld      (ix+0),l
        ld      (ix+1),h
        call    xorshift
        ld      (ix+2),l
        ld      (ix+3),h
        push    hl
        call    do_pair
        pop     hl
        pop     af
        dec     a
        jr      nz,next_random
        ret

; Dividend and divisor; a divisor of 0 ends the table.
edges:  dw      0, 1
        dw      1, 1
        dw      0FFFFh, 0FFFFh
        dw      0FFFFh, 1
        dw      8000h, 2
        dw      0FFFFh, 8001h
        dw      0FFFEh, 0FFFFh
        dw      7FFFh, 8000h
        dw      0ABCDh, 00FFh
        dw      100h, 100h
        dw      1000, 7
        dw      0, 0

; Fills the rest of the record at IX from a and b, checks it, moves IX on.
do_pair:
        ld      c,(ix+0)
        ld      b,(ix+1)
        ld      e,(ix+2)
        ld      d,(ix+3)
        call    mul16
        ld      (ix+4),l
        ld      (ix+5),h
        ld      (ix+6),e
        ld      (ix+7),d
        ld      c,(ix+0)
        ld      b,(ix+1)
        ld      e,(ix+2)
        ld      d,(ix+3)
        call    div16
        ld      (ix+8),c
        ld      (ix+9),b
        ld      (ix+10),l
        ld      (ix+11),h
        or      a                       ; remainder < divisor
        sbc     hl,de
        call    nc,check_fail
        call    mul16                   ; quotient * divisor ...
        ld      a,d
        or      e
        call    nz,check_fail
        ld      c,(ix+10)               ; ... + remainder = dividend
        ld      b,(ix+11)
        add     hl,bc
        call    c,check_fail
        ld      c,(ix+0)
        ld      b,(ix+1)
        or      a
        sbc     hl,bc
        call    nz,check_fail
        ld      de,RECORD
        add     ix,de
        ret

; DEHL = BC * DE, shifting the product left through DE and HL.
mul16:  ld      hl,0
        ld      a,16
.bit:   add     hl,hl
        rl      e
        rl      d
        jr      nc,.skip
        add     hl,bc
        jr      nc,.skip
        inc     de
.skip:  dec     a
        jr      nz,.bit
        ret

; BC = BC / DE, HL = BC % DE by restoring division; DE is kept.
div16:  ld      hl,0
        ld      a,16
.bit:   sla     c
        rl      b
        adc     hl,hl
        jr      c,.over                 ; the remainder passed 16 bits
        or      a
        sbc     hl,de
        jr      nc,.fits
        add     hl,de
        jr      .next
.over:  or      a
        sbc     hl,de
.fits:  inc     c
.next:  dec     a
        jr      nz,.bit
        ret

; HL = the next xorshift value after HL (shifts 7, 9, 8).
xorshift:
        ld      d,h
        ld      e,l
        ld      b,7
.shift: sla     e
        rl      d
        djnz    .shift
        ld      a,h                     ; x ^= x << 7
        xor     d
        ld      h,a
        ld      a,l
        xor     e
        ld      l,a
        ld      a,h                     ; x ^= x >> 9
        srl     a
        xor     l
        ld      l,a
        ld      a,h                     ; x ^= x << 8
        xor     l
        ld      h,a
        ret
