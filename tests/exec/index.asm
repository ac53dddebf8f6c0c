; IX and IY addressing: the extreme displacements, every register to and from
; (ix+d) and (iy+d), arithmetic, shifts and bit operations on indexed bytes,
; the 16-bit IX and IY instructions and their halves, and a walk over records
; with positive displacements from IX and negative ones from IY.
        org     0100h
        include "harness.inc"

area    equ     results                 ; 256 bytes of scratch
records equ     results+100h            ; COUNT records of RECORD bytes
COUNT   equ     16
RECORD  equ     8                       ; i, 3i+1, word i*i, word sum, 2 spare

main:
        ld      ix,area+128
        ld      iy,area
        ld      (ix-128),11h            ; the ends of the range
        ld      a,(iy+0)
        check_a 11h
        ld      (iy+127),22h
        ld      a,(ix-1)
        check_a 22h
        ld      (ix+127),33h
        ld      a,(area+255)
        check_a 33h
        ld      (iy),44h                ; no displacement written
        ld      a,(area)
        check_a 44h

        ld      b,1                     ; every register out through IX ...
        ld      c,2
        ld      d,3
        ld      e,4
        ld      h,5
        ld      l,6
        ld      a,7
        ld      (ix-3),b
        ld      (ix-2),c
        ld      (ix-1),d
        ld      (ix+0),e
        ld      (ix+1),h
        ld      (ix+2),l
        ld      (ix+3),a
        ld      iy,area+192             ; ... and back through IY, shuffled
        ld      l,(iy-67)
        ld      h,(iy-66)
        ld      e,(iy-65)
        ld      d,(iy-64)
        ld      c,(iy-63)
        ld      b,(iy-62)
        ld      a,(iy-61)
        check_a 7
        ld      a,b
        check_a 6
        ld      a,c
        check_a 5
        ld      a,d
        check_a 4
        ld      a,e
        check_a 3
        ld      a,h
        check_a 2
        ld      a,l
        check_a 1

        ld      (ix-5),30h              ; arithmetic with indexed bytes
        ld      (iy+5),0Fh
        ld      a,10h
        add     a,(ix-5)
        check_a 40h
        scf
        adc     a,(iy+5)
        check_a 50h
        sub     (ix-5)
        check_a 20h
        scf
        sbc     a,(iy+5)
        check_a 10h
        ld      a,3Ch
        and     (iy+5)
        check_a 0Ch
        or      (ix-5)
        check_a 3Ch
        xor     (iy+5)
        check_a 33h
        cp      (ix-5)                  ; 33h - 30h: no borrow, not zero
        call    c,check_fail
        call    z,check_fail
        call    check_pass

        ld      (iy-100),81h            ; read-modify-write on (iy+d)
        rlc     (iy-100)
        call    nc,check_fail
        ld      a,(iy-100)
        check_a 03h
        set     4,(iy-100)
        res     0,(iy-100)
        ld      a,(iy-100)
        check_a 12h
        bit     1,(iy-100)
        call    z,check_fail
        bit     0,(iy-100)
        call    nz,check_fail
        call    check_pass
        sra     (iy-100)
        sla     (iy-100)
        scf
        rr      (iy-100)
        ld      a,(iy-100)
        check_a 89h
        inc     (ix+100)
        ld      (ix+100),0FFh
        inc     (ix+100)
        call    nz,check_fail
        dec     (ix+100)
        ld      a,(ix+100)
        check_a 0FFh

        ld      ix,1234h                ; the 16-bit forms and the halves
        ld      bc,1111h
        add     ix,bc
        add     ix,ix
        inc     ix
        ld      (area),ix
        ld      hl,(area)
        check_hl 468Bh
        ld      iy,(area)
        dec     iy
        push    iy
        pop     hl
        check_hl 468Ah
        ld      a,iyh
        add     a,iyl
        check_a 0D0h
        ld      iyl,0
        ld      a,iyh
        ld      ixl,a
        ld      ixh,0Ah
        push    ix
        pop     hl
        check_hl 0A46h
        push    iy
        pop     hl
        check_hl 4600h
        ld      hl,0ABCDh
        push    hl
        ld      ix,0
        ex      (sp),ix
        pop     hl
        check_hl 0
        push    ix
        pop     hl
        check_hl 0ABCDh
        ld      ix,0
        add     ix,sp
        push    ix
        pop     hl
        check_hl status-2               ; only main's return address is stacked
        ld      ix,via_ix
        jp      (ix)
        call    check_fail
via_ix: ld      iy,via_iy
        jp      (iy)
        call    check_fail
via_iy:

        ; Records: fill through IX with positive displacements, then sum
        ; each through IY placed past its end.
        ld      ix,records
        ld      b,0                     ; i
        ld      hl,0                    ; i*i
        ld      de,1                    ; 2i+1
next_fill:
        ld      (ix+0),b
        ld      a,b
        add     a,a
        add     a,b
        inc     a
        ld      (ix+1),a
        ld      (ix+2),l
        ld      (ix+3),h
        add     hl,de
        inc     de
        inc     de
        push    de
        ld      de,RECORD
        add     ix,de
        pop     de
        inc     b
        ld      a,b
        cp      COUNT
        jr      nz,next_fill

        ld      iy,records+RECORD
        ld      b,COUNT
next_sum:
        ld      l,(iy-RECORD+2)
        ld      h,(iy-RECORD+3)
        ld      e,(iy-RECORD+0)
        ld      d,0
        add     hl,de
        ld      e,(iy-RECORD+1)
        add     hl,de
        ld      (iy-RECORD+4),l
        ld      (iy-RECORD+5),h
        ld      de,RECORD
        add     iy,de
        djnz    next_sum
        ret
