; A label on the line of an align statement names the aligned address;
; a label on the line before keeps the unaligned one.
        section code
        db      1
before:
        align   2
        db      2, 3, 4
here:   align   3
        db      5
        even
after:  nop
