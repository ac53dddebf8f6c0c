; quom: -quiet -Fbin
; Two files that include each other stop at the include depth limit; the
; chain shows the cycle.
	include	"inc_cycle_a.inc"
