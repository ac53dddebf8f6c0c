; quom: -quiet -Ftap -tapbas -tapentry=nowhere
; Code at address 0 leaves nothing for the loader's CLEAR, and the entry
; names no symbol: both are reported and no tape is written.
        org 0
        ret
