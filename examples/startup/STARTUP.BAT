@ECHO OFF
REM Start-up jobs, run once at boot by bootbatch.service (by hand: dosbat STARTUP.BAT).
REM The scheduler writes the jobs due today to ROTAPLAN.BAT; CALL runs them and comes back.
ROTAPLAN
CALL ROTAPLAN.BAT
REM The cleaner erases by extension what TIDYSWP.CTL names; as shipped it is a test run.
TIDYSWEEP TIDYSWP.CTL
