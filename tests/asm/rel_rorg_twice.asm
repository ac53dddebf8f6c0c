; Two rorg without rend in between end the run.
        org     100h
        rorg    8000h
        nop
        rorg    9000h
        nop
        rend
