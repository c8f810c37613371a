@ECHO OFF
ECHO grows first>> OUT
ECHO CALL ..\NOTE.BAT grows appended>> GROWS.BAT
ECHO grows last line>> OUT
