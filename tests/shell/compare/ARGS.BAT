@ECHO OFF
REM Words, SHIFT, percent signs and variables.
ECHO [%0] [%1] [%2] [%9]>> OUT
SHIFT
ECHO [%0] [%1] [%9]>> OUT
SHIFT
SHIFT
ECHO [%1] [%8] [%9]>> OUT
ECHO 100%% done>> OUT
SET GREETING=hello
ECHO [%GREETING%] [%greeting%] [%NOTSET%]>> OUT
SET GREETING=
ECHO [%GREETING%]>> OUT
ECHO.>> OUT
ECHO ECHO is the word>> OUT
:loop
IF "%1"=="" GOTO done
ECHO word %1>> OUT
SHIFT
GOTO loop
:done
ECHO end>> OUT
