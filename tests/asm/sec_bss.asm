; Bytes in an uninitialised section warn once per line; reservations do not.
        section .bss
        ds      4
        db      1, 2, 3
        db      "abc", 4
        dw      5
        nop
        section other, "u"
        db      6
