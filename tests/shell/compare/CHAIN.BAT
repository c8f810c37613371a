@ECHO OFF
REM A batch file started without CALL takes the caller's place: its last lines never run.
ECHO before>> OUT
..\SUB.BAT chained
ECHO never>> OUT
