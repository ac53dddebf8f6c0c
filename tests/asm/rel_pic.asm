; quom: -quiet -pic
; With -pic, absolute fields against relocatable labels are refused.
        section code
label:  ld      hl, label       ; relocation not allowed
        jr      label           ; pc-relative: fine
        dw      label           ; relocation not allowed
        org     8000h
fixed:  ld      hl, fixed       ; absolute section: no relocation
        jr      fixed
