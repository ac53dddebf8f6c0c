; quom: -quiet -Fbin
; An error raised by the output writer removes the partly written file.
 ld hl,ext
