@ECHO OFF
ECHO swap first>> OUT
COPY ..\SWAPNEW.BAT SWAP.BAT > NUL
ECHO swap old line>> OUT
