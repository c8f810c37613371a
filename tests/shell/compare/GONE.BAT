@ECHO OFF
REM A batch file that is erased while it runs ends there.
ECHO before>> OUT
DEL GONE.BAT
ECHO after>> OUT
