; options: -hd64180
; Z180 / HD64180: multiplies two bytes with mlt, reads the on-chip timer
; through in0 and tests a bit of the result with tst.
tmdr0l  equ     0Ch             ; timer 0 data register, low byte (on-chip port)

        org     0
start:  ld      d,12
        ld      e,34
        mlt     de              ; de = 12 * 34 = 408
        ld      (product),de
        in0     a,(tmdr0l)
        tst     1               ; odd timer value?
        jr      z,even
        inc     a
even:   ld      (timer),a
        slp                     ; sleep until an interrupt
        jr      start

product: dw     0
timer:  db      0
