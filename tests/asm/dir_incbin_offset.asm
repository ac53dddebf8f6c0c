; An offset past the end of the file
	incbin	"dir_incbin.dat", 11
