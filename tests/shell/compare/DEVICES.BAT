@ECHO OFF
REM DOS's device names are devices in any directory and with any extension, never files.
ECHO to the screen> CON
ECHO also to the screen> con.txt
MD SUB
ECHO swallowed> SUB\NUL.DAT
IF EXIST CON ECHO con is there>> OUT
IF EXIST CON.TXT ECHO con.txt is there>> OUT
IF EXIST SUB\NUL.DAT ECHO nul.dat is there>> OUT
COPY ..\SUB.BAT CON > NUL
TYPE ..\SUB.BAT > CON
