; quom: -quiet -Fhex
; Nothing assembled: no section, so the hex file is empty (not even the
; end record).
