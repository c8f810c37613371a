ECHO daily job
ECHO weekly job
ECHO monthly job
ECHO one-time job
ECHO every run
