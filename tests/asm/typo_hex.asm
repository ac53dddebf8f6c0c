; quom: -quiet -Fhex
; Outside org sections an undefined name is a relocation, which a hex file
; cannot hold: each name is reported, declared external or not, and nothing
; is written.
        extern print_str
start:  ld hl,mesage
        call print_str
        jp start
message:
        db "hi",0
