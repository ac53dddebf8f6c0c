; Relocated origins in the test dump, and a section after an unterminated one.
        org     100h
        ld      a, 1
        rorg    8000h
here:   jp      here
        db      1
        org     200h
next:   ld      hl, next
