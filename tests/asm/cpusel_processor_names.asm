; quom: -quiet -rcm3000 -8080
; The last processor option wins and names the processor in messages.
 mult bc
 ld a,(ix+1)
 nop
