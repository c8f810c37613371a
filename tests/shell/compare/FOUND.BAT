@ECHO OFF
ECHO found in the directory of C:>> C:\DRIVES\SUB\OUT
