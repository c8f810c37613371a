@ECHO OFF
REM A run whose erase command would start an old batch file: OLDCASE n runs OLDn.CTL.
TIDYSWP OLD%1.CTL
CALL LEVEL.BAT OLD%1.LVL
SCRDUMP OLD%1.SCR
