@ECHO OFF
REM The echo state of a called file ends with it: the caller's lines are not shown after it
REM (the run's output would show them).
CALL ..\ECHOON.BAT
ECHO after the call> OUT
