; A structure layout defines offsets and is left out of the output.
        struct  point
x:      db      0
y:      dw      0
        endstruct
        org     100h
        ld      a, (ix+point.y)
        ld      bc, point
        point   5, 6
