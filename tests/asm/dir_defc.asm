; defc defines equates; without "=" it defines nothing
	defc	five = 5
	defc	six=five+1
	defc	seven
	db	five, six
	ifdef	seven
	db	7
	endif
