@ECHO OFF
REM this line ends where the COPY line of SWAP.BAT ended.
ECHO swap new line>> OUT
