@ECHO OFF
REM > creates, >> appends, NUL swallows, in any place of the line; REM lines create nothing.
ECHO one> ONE.TXT
ECHO two> TWO.TXT
ECHO more>> TWO.TXT
>THREE.TXT ECHO three
ECHO four>FOUR.TXT
ECHO lost> ONE.TXT
ECHO gone> NUL
ECHO new>> NEW.TXT
TYPE TWO.TXT> COPY.TXT
TYPE NEW.TXT>> COPY.TXT
EXITWITH 2 words here> PROG.TXT
ECHO z>OUT3.TXT extra
