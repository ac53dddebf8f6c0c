; quom: -quiet -maxerrors=50
; Assertions are checked in the final pass
	assert	1 == 1
	assert	after - before == 2, "two bytes"
before:	db	1, 2
after:
	assert	0, "never"
	assert	after == before ,   oops
	fail	stop here ; with comment
