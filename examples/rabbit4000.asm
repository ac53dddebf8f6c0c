; options: -rcm4000
; Rabbit 4000: the 32-bit registers and their shifts, pointer registers with
; physical addresses, indexed loads and stores, and far jumps and calls.
table   equ     40h             ; offset of a table in the data segment

        org     0
start:  ld      a,eir           ; the external interrupt vector base
        ld      ix,table
        ld      a,3
        ld      a,(ix+a)        ; the fourth entry of the table
        ld      bcde,(ix+4)
        rl      4,bcde          ; shift the 32-bit value by a nibble
        ld      (ix+8),bcde
        ldf     pw,(012340h)    ; a pointer kept at a physical address
        ld      jkhl,(pw+hl)
        ld      (sp+hl),jkhl
        convc   pw              ; make it a code address
        ld      hl,lxpc         ; the 16-bit code segment
        lljp    nz,0002h,far    ; to another code segment
        llcall  0002h,far
        ipres
        ret

far:    ret
