; quom: -quiet -rcm2000 -Fbin
; Prefix words before the statement, in any case, up to three.
 altd ioi ld a,(hl)
 ALTD ld a,b
label: ioe ld a,(bc)
 altd add a',b
