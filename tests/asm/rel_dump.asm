; Relocations as the test dump prints them.
        xref    ext
        section code
start:  ld      hl, ext
        ld      de, ext+2
        jp      start
        dw      start+1, ext
        db      <start, >ext
        ds      2, start
        ld      (ix+0), ext
        org     100h
fixed:  jp      fixed
        dw      start
