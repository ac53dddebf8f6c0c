; An equate that is neither constant nor a label plus a constant.
        section code
label:  nop
twice   equ     label*2
