; quom: -quiet -Fhex
; 40 bytes give a 32-byte and an 8-byte record; the gap up to 0x8000 gives
; no records; a space without -write-space is skipped and the byte after it
; keeps its address. An alignment gap is skipped like a space: no zero byte
; at 0x8003, the record before it ends there.
        org 0x8000
        db 1,2,3
        align 2             ; gap at 0x8003
        db 0xaa
        ds 4
        db 0xbb             ; at 0x8009
        org 0x0100
        db 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19
        db 20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39
