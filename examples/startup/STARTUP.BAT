@ECHO OFF
REM Start-up jobs, run once at boot by bootbatch.service (by hand: dosbat STARTUP.BAT).
REM The programs are named with their extension: a bare ROTAPLAN would find the ROTAPLAN.BAT
REM of the last boot here, in the current directory, before the program along PATH.
REM The scheduler writes the jobs due today to ROTAPLAN.BAT; CALL runs them and comes back.
ROTAPLAN.COM
CALL ROTAPLAN.BAT
REM The cleaner erases by extension what TIDYSWP.CTL names; as shipped it is a test run.
TIDYSWEEP.COM TIDYSWP.CTL
