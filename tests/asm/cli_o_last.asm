; quom: -quiet {src} -o {out} -o
; -o as the last argument is an unknown option, not a second output name.
 nop
