@ECHO OFF
REM COPY's switches: a "/" begins one even right after a name; one DOS does not know
REM ends the command.
ECHO text> A.TXT
COPY A.TXT/B C.TXT > NUL
COPY /B A.TXT D.TXT > NUL
COPY A.TXT /A E.TXT > NUL
COPY /Q A.TXT B.TXT > NUL
