@ECHO OFF
REM The screen check; its standard output goes to the file the host test reads.
SCRCHECK.COM > SCREEN.OUT
CALL LEVEL.BAT SCRCHECK.LVL
