; quom: -Fbin {src} -fill-start
; Without -quiet the identification lines and the statistics are printed;
; -fill-start is an option of the bin module.
 org 4
 ld a,5
 org 10h
 db 1
