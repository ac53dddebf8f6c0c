; quom: -quiet -Fbin
; An import in a raw image is reported before anything is written: no output
; file is created.
 ld hl,ext
