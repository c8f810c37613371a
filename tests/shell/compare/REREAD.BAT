@ECHO OFF
REM A batch file is read anew for every line, from the byte offset it had reached: what it
REM appends to itself, what COPY puts in its place and what a program it starts writes into
REM it all run. REWRITE.BAT ends in a long remark, so that a buffer that read ahead would
REM still hold its old bytes.
COPY ..\GROWS.BAT GROWS.BAT > NUL
CALL GROWS.BAT
COPY ..\SWAP.BAT SWAP.BAT > NUL
CALL SWAP.BAT
COPY ..\REWRITE.BAT REWRITE.BAT > NUL
CALL REWRITE.BAT
ECHO back in REREAD>> OUT
