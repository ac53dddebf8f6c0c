; quom: -quiet -debug
; A reservation sized by labels further on settles in the fast passes.
start:
        ds      tail-mid, 0aah
mid:    db      1, 2, 3
tail:   jp      start
