; quom: -quiet
; A ROM laid out with org: code, then padding up to fixed addresses.
        org 0
reset:  di
        jp start
        ds 38h-$, 0ffh          ; up to the interrupt vector
irq:    reti
        ds 66h-irq-1            ; from a label: up to the NMI vector
nmi:    retn
start:  ld sp,0
        jr start
        assert start-reset < 100h, start too far
        fill 100h-$, 0ffh
table:  db 1,2,3
        ds 4000h-$              ; the rest of the 16K ROM
        org 8000h
ram:    ds 10h
        ds ram+20h-$, 0
        assert $ == 8020h
