@ECHO OFF
REM The cleaner in DOSBox: every report, a test run, the example of two drives, and a run erasing
REM batch files.
CALL REPORTS.BAT
REM After each run: its error level, its screen, and a file written on the drive then current.
TIDYSWP TEST.CTL
CALL LEVEL.BAT TEST.LVL
SCRDUMP TEST.SCR
ECHO X>HERE1.TXT
COPY D:\TESTRUN.BAT TESTD.CPY >NUL
TIDYSWP EX.CTL
CALL LEVEL.BAT EX.LVL
SCRDUMP EX.SCR
ECHO X>HERE2.TXT
COPY D:\CLEANUP.BAT EXD.CPY >NUL
TIDYSWP BAT.CTL
CALL LEVEL.BAT BAT.LVL
ECHO X>HERE3.TXT
