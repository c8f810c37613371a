@ECHO OFF
REM Every case runs in a directory of its own, its output written into files there.
PATH C:\
MD ARGS
CD ARGS
CALL ..\ARGS.BAT one two three four five six seven eight nine ten
CD ..
MD IFGOTO
CD IFGOTO
CALL ..\IFGOTO.BAT b
CD ..
MD CALLS
CD CALLS
CALL ..\CALLS.BAT first
CD ..
MD CHAIN
CD CHAIN
CALL ..\CHAIN.BAT
ECHO back in RUN>> OUT
CD ..
MD LEVELS
CD LEVELS
CALL ..\LEVELS.BAT
CD ..
MD FILES
CD FILES
CALL ..\FILES.BAT
CD ..
MD REDIR
CD REDIR
CALL ..\REDIR.BAT
CD ..
MD REREAD
CD REREAD
CALL ..\REREAD.BAT
CD ..
MD SHELLC
CD SHELLC
%COMSPEC% /C ..\SUB.BAT via comspec > SHOWN
ECHO after comspec>> OUT
CD ..
