; quom: -quiet -Fbin -L {lst}
; The listing shows code between rorg and rend at its relocated addresses.
        org     100h
        ld      a, 1
        rorg    8000h
here:   jp      here
        rend
        jp      here
