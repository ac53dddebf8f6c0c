; quom: -quiet
; Data operands of every width, without errors, as they reach the output.
	org 0
	db 255,-128,"A"
	dw 70000,-1
	defp 123456h
	defl 12345678h
