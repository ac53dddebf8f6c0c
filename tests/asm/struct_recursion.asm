; An instance of the structure being declared ends the run
	struct	s
f:	db	1
	s
	endstruct
