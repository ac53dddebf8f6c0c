; A reservation whose size flips between 0 and 1 forever never settles.
        section code
        nop
a:      ds      1-(b-a)
b:      nop
        section other           ; never reached: the run has ended
        db      1
