; Block moves: ldir and lddr plain and overlapping (a memmove that picks the
; direction, and the one-byte overlap that spreads a value), ldi and ldd with
; their P/V flag, and searches with cpir and cpdr.
        org     2000h
        include "harness.inc"

area    equ     results                 ; 256 bytes on a page of its own
found   equ     results+100h            ; per search: HL, BC, flags

main:
        ld      hl,area                 ; area[i] = 7i + 3
        ld      a,3
        ld      b,0                     ; 256 rounds
fill:   ld      (hl),a
        add     a,7
        inc     l
        djnz    fill

        ld      hl,area                 ; no overlap
        ld      de,area+128
        ld      bc,64
        ldir
        ld      a,b
        or      c
        check_a 0
        ex      de,hl
        check_hl area+192
        ex      de,hl
        check_hl area+64

        ld      hl,area+10              ; overlapping, the target above
        ld      de,area+20
        ld      bc,50
        call    memmove
        ld      hl,area+140             ; overlapping, the target below
        ld      de,area+130
        ld      bc,40
        call    memmove

        ld      hl,area+200             ; spread one byte upwards ...
        ld      (hl),0AAh
        ld      de,area+201
        ld      bc,20
        ldir
        ld      hl,area+250             ; ... and one downwards
        ld      (hl),55h
        ld      de,area+249
        ld      bc,10
        lddr

        ld      hl,area+60              ; ldi: P/V stays set while BC > 0
        ld      de,area+230
        ld      bc,2
        ldi
        call    po,check_fail
        call    check_pass
        ldi
        call    pe,check_fail
        call    check_pass
        ld      hl,area+99              ; ldd goes down
        ld      de,area+235
        ld      bc,1
        ldd
        call    pe,check_fail
        call    check_pass
        ex      de,hl
        check_hl area+234

        ld      ix,found
        ld      a,0AAh                  ; cpir finds the first AAh ...
        ld      hl,area
        ld      bc,256
        cpir
        call    keep_search
        ld      a,10h                   ; ... or runs out
        ld      hl,area
        ld      bc,256
        cpir
        call    keep_search
        ld      a,55h                   ; cpdr from the top
        ld      hl,area+255
        ld      bc,256
        cpdr
        call    keep_search
        ret

; Stores HL, BC and the flags at IX and moves IX on.
keep_search:
        push    af
        ld      (ix+0),l
        ld      (ix+1),h
        ld      (ix+2),c
        ld      (ix+3),b
        pop     hl
        ld      (ix+4),l
        ld      de,5
        add     ix,de
        ret

; Copies BC bytes from HL to DE, right also when the two overlap.
memmove:
        ld      a,b
        or      c
        ret     z
        push    hl
        or      a
        sbc     hl,de
        pop     hl
        jr      nc,.up                  ; source at or above the target
        add     hl,bc                   ; copy from the last byte down
        dec     hl
        ex      de,hl
        add     hl,bc
        dec     hl
        ex      de,hl
        lddr
        ret
.up:    ldir
        ret
