; quom: -quiet -Fbin
; Code assembled for another address, then the load address again.
        org     100h
        ld      a, 1
        rorg    8000h
here:   jp      here            ; c3 00 80
        rend
after:  jp      after           ; back at load address 105h
        rorg    0
zero:   jp      zero            ; rorg 0 behaves like any other address
        dephase
        jp      after2
after2: phase   4000h
late:   jp      late            ; a block that never ends ends with its section
        db      0eeh
