@ECHO OFF
ECHO in sub [%1] [%2]>> OUT
