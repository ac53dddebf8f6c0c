; CRC-16/CCITT (polynomial 1021h, bit by bit, start FFFFh) and CRC-32 (the
; reflected polynomial EDB88320h, table-driven, start and final xor
; FFFFFFFFh) over the check string "123456789" and over the program's own
; image. The CRC-32 table is built at run time and left in memory.
        org     1000h
image_start:
        include "harness.inc"

crc16_check     equ     results         ; word
crc32_check     equ     results+2       ; 4 bytes
crc16_image     equ     results+6       ; word
crc32_image     equ     results+8       ; 4 bytes
image_where     equ     results+12      ; start and length words
scratch         equ     results+16      ; 2 bytes
table0          equ     results+100h    ; four 256-byte pages: byte 0 to 3
                                        ; of each entry

main:
        ld      hl,0FFFFh
        ld      de,check_string
        ld      bc,CHECK_LENGTH
        call    crc16
        ld      (crc16_check),hl
        ; Feeding the CRC after the message, high byte first, leaves 0.
        ld      a,h
        ld      (scratch),a
        ld      a,l
        ld      (scratch+1),a
        ld      de,scratch
        ld      bc,2
        call    crc16
        check_hl 0

        ld      hl,0FFFFh
        ld      de,image_start
        ld      bc,IMAGE_LENGTH
        call    crc16
        ld      (crc16_image),hl
        ld      hl,image_start
        ld      (image_where),hl
        ld      hl,IMAGE_LENGTH
        ld      (image_where+2),hl

        call    make_table
        ld      hl,check_string
        ld      bc,CHECK_LENGTH
        ld      de,crc32_check
        call    crc32
        ld      hl,image_start
        ld      bc,IMAGE_LENGTH
        ld      de,crc32_image
        call    crc32
        ret

; HL = the CRC-16 of BC bytes at DE, continuing from HL.
crc16:  ld      a,b
        or      c
        ret     z
        ld      a,(de)
        inc     de
        xor     h
        ld      h,a
        push    bc
        ld      b,8
.bit:   add     hl,hl
        jr      nc,.clear
        ld      a,h
        xor     10h
        ld      h,a
        ld      a,l
        xor     21h
        ld      l,a
.clear: djnz    .bit
        pop     bc
        dec     bc
        jr      crc16

; Entry n of the table at table0 + n, table0 + 100h + n, ...
make_table:
        ld      c,0                     ; n
.entry: ld      l,c
        ld      h,0
        ld      d,h
        ld      e,h                     ; DEHL = n
        ld      b,8
.bit:   srl     d
        rr      e
        rr      h
        rr      l
        jr      nc,.clear
        ld      a,d
        xor     0EDh
        ld      d,a
        ld      a,e
        xor     0B8h
        ld      e,a
        ld      a,h
        xor     83h
        ld      h,a
        ld      a,l
        xor     20h
        ld      l,a
.clear: djnz    .bit
        ld      b,h
        ld      a,l
        ld      h,table0 >> 8
        ld      l,c
        ld      (hl),a
        inc     h
        ld      (hl),b
        inc     h
        ld      (hl),e
        inc     h
        ld      (hl),d
        inc     c
        jr      nz,.entry
        ret

; Stores at DE the CRC-32 of BC bytes at HL. The CRC lives in the other
; register set, low byte to high byte in E', D', C', B'.
crc32:  push    de
        exx
        ld      de,0FFFFh
        ld      b,d
        ld      c,e
        exx
.byte:  ld      a,b
        or      c
        jr      z,.done
        ld      a,(hl)
        inc     hl
        exx
        xor     e                       ; the index: low byte ^ data
        ld      l,a
        ld      h,table0 >> 8
        ld      a,(hl)
        xor     d
        ld      e,a
        inc     h
        ld      a,(hl)
        xor     c
        ld      d,a
        inc     h
        ld      a,(hl)
        xor     b
        ld      c,a
        inc     h
        ld      b,(hl)
        exx
        dec     bc
        jr      .byte
.done:  exx
        pop     hl                      ; where the result goes
        ld      a,e
        cpl
        ld      (hl),a
        inc     hl
        ld      a,d
        cpl
        ld      (hl),a
        inc     hl
        ld      a,c
        cpl
        ld      (hl),a
        inc     hl
        ld      a,b
        cpl
        ld      (hl),a
        exx
        ret

check_string:
        db      "123456789"
CHECK_LENGTH    equ     $-check_string
image_end:
IMAGE_LENGTH    equ     image_end-image_start
