; Sieve of Eratosthenes below LIMIT: one flag byte per number (1 = prime),
; then the primes as a list of words and their count.
        org     100h
        include "harness.inc"

LIMIT   equ     2000
flags   equ     results                 ; LIMIT bytes
count   equ     results+LIMIT           ; word
primes  equ     results+LIMIT+2         ; count words

main:
        ; Every number starts as a prime: store 1, then let ldir carry it on.
        ld      hl,flags
        ld      (hl),1
        ld      de,flags+1
        ld      bc,LIMIT-1
        ldir
        xor     a
        ld      (flags),a
        ld      (flags+1),a

        ; For every p still marked, strike 2p, 3p, ... below LIMIT.
        ld      bc,2                    ; p
next_p: ld      hl,flags
        add     hl,bc
        ld      a,(hl)
        or      a
        jr      z,not_prime
        ld      h,b
        ld      l,c
        add     hl,bc                   ; m = 2p
strike: ld      de,LIMIT
        push    hl
        or      a
        sbc     hl,de
        pop     hl
        jr      nc,not_prime            ; m >= LIMIT
        ld      de,flags
        ex      de,hl
        add     hl,de
        ld      (hl),0
        ex      de,hl
        add     hl,bc                   ; m += p
        jr      strike
not_prime:
        inc     bc
        ld      hl,LIMIT
        or      a
        sbc     hl,bc
        jr      nz,next_p

        ; Collect the primes; IX walks the list, DE counts them.
        ld      ix,primes
        ld      de,0
        ld      hl,flags
        ld      bc,0                    ; n
collect:
        ld      a,(hl)
        dec     a
        jr      nz,composite
        ld      (ix+0),c
        ld      (ix+1),b
        inc     ix
        inc     ix
        inc     de
composite:
        inc     hl
        inc     bc
        ld      a,b
        cp      LIMIT >> 8
        jr      nz,collect
        ld      a,c
        cp      LIMIT & 0FFh
        jr      nz,collect
        ld      (count),de

        ; The count and the length of the list must agree.
        push    ix
        pop     hl
        ld      bc,primes
        or      a
        sbc     hl,bc
        srl     h
        rr      l
        or      a
        sbc     hl,de
        ld      a,h
        or      l
        check_a 0
        ret
