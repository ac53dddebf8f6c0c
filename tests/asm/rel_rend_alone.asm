; A rend without rorg is reported once, in the final pass.
        org     100h
        nop
        rend
        nop
