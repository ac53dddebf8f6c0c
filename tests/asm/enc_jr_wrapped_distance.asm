; quom: -quiet -Fbin -o /dev/null
; A relative jump near the top of the 32-bit address range: its distance
; wraps like every address (no overflow on the way) and is out of range.
	org 80000035h
	jr 1234h
