; quom: -quiet -debug -hd64180 -Fbin
; -debug dumps the sections and symbols at the end of the run, with 24-bit
; addresses under -hd64180; the mnemonic table's hash collisions are counted.
 org 12340h
start:
 ld a,5
 dw start
