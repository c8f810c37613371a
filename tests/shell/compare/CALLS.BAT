@ECHO OFF
REM CALL comes back, with words of its own; the caller's words are kept.
ECHO caller %1>> OUT
CALL ..\SUB.BAT alpha beta
ECHO back %1>> OUT
CALL ..\SUB.BAT gamma
ECHO back again %0>> OUT
