; quom: -quiet -Fbin
; An imported symbol cannot be resolved in a raw image: every one is
; reported (exported or not), and the output file is deleted.
        extern far_away
        ld hl,far_away
        call also_missing
        ret
