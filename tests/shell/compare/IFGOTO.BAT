@ECHO OFF
REM IF with strings, EXIST and NOT; GOTO with labels in any case.
IF %1==b ECHO is b>> OUT
IF NOT %1==b ECHO not b>> OUT
IF %1==B ECHO case blind>> OUT
IF "%1"=="b" ECHO quoted>> OUT
IF NOT "%2"=="" ECHO second given>> OUT
ECHO x> HERE.TXT
IF EXIST HERE.TXT ECHO here exists>> OUT
IF EXIST here.txt ECHO lower case exists>> OUT
IF EXIST H*.TXT ECHO wildcard exists>> OUT
IF NOT EXIST GONE.TXT ECHO gone missing>> OUT
IF EXIST GONE.TXT ECHO gone exists>> OUT
MD SUB
IF EXIST SUB\NUL ECHO directory exists>> OUT
GOTO Second
ECHO skipped>> OUT
:FIRST
ECHO at first>> OUT
GOTO end
:second
ECHO at second>> OUT
GOTO :first
:END
ECHO at end>> OUT
