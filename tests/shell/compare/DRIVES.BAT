@ECHO OFF
REM Every drive's current directory belongs to the system: a program started sees them
REM all, and what it changes stays when it ends.
MD SUB
ECHO mark> SUB\MARK.TXT
COPY ..\FOUND.BAT SUB > NUL
CD SUB
D:
%COMSPEC% /C TYPE C:MARK.TXT > C:TYPED
PATH C:.
CALL FOUND
PATH C:\
%COMSPEC% /C CD C:..
C:
CD > WHERE
DEL SUB\FOUND.BAT
