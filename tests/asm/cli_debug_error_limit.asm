; quom: -quiet -debug -maxerrors=2
; The debug dump at the end of the run sizes a reservation whose count is not
; constant again and so reports the final pass's error once more; when that
; error reaches the limit the run must end there instead of dumping again.
        section code
        ds      mid
mid:    nop
