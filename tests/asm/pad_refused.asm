; quom: -quiet -L {lst}
; What stays as it was: a relocatable section has no fixed address, so
; padding against $ there is not constant; a conditional is decided while
; the source is read, before any label is placed.
        org 100h
start:  nop
        if start == 100h
        nop
        endif
        section code
here:   nop
        ds 10h-$
