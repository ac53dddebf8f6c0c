; Org sections are named by their address, in order of first appearance;
; the same address reuses its section.
        db      1               ; the default section
        org     8000h
        db      2, 3
        org     100h
first:  db      4
        org     8000h           ; seg8000 again: its bytes follow the earlier ones
        db      5
        section .text
        db      6
        org     0ffffh
        db      7
