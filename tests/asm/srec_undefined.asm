; quom: -quiet -Fsrec -srecentry=missing
; A relocation to an undefined symbol cannot be resolved in an image: it is
; reported and nothing is written; the entry is not looked at.
        section code
        jp elsewhere
