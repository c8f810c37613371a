#!/usr/bin/env bash
# Runs a command with its clock set through libfaketime, as the faketime wrapper does:
#   fake_clock.sh 'YYYY-MM-DD hh:mm:ss' COMMAND...   the clock starts at that moment and runs on
#   fake_clock.sh -f SPEC COMMAND...                 SPEC as libfaketime's FAKETIME reads it
# but without the wrapper, which names a semaphore and a shared memory block after its process
# id: one that was killed (the kill trials kill whole process groups) leaves them behind, and a
# later wrapper given the same id fails with "sem_open: File exists". Here each process that
# starts keeps a clock of its own from the moment given.
set -euo pipefail
if [ "${1:-}" = -f ]; then
  spec=$2
  shift 2
else
  spec="@$1"
  shift
fi
lib=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
                 /usr/local/lib/faketime/libfaketime.so.1; do
  if [ -e "$candidate" ]; then
    lib=$candidate
    break
  fi
done
[ -n "$lib" ] || { echo "fake_clock.sh: libfaketime is not installed (package faketime)" >&2; exit 1; }
export LD_PRELOAD=$lib${LD_PRELOAD:+:$LD_PRELOAD}
export FAKETIME=$spec
exec "$@"
