#!/usr/bin/env bash
# The game in a window with a real OpenAL device (OpenAL Soft's wave-file driver): it must open
# without an audio error, say which device it plays on, and the device must get the menu music.
# Usage: audio_device.sh RUSHLINE
set -u
rushline=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
start_xvfb

mkdir "$work/data"
printf '[general]\nchannels=stereo\nsample-type=int16\nfrequency=44100\n[wave]\nfile=%s\n' \
    "$work/device.wav" >"$work/alsoft.conf"
ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/alsoft.conf" \
    timeout 120 "$rushline" --frames 600 --data-dir "$work/data" >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out"
cat "$work/err"
status=0
if [ "$rc" -ne 0 ]; then
    echo "FAIL: rushline exited with $rc"
    status=1
fi
if ! grep -q '^\[info\] audio: playing on ".\+"' "$work/err"; then
    echo "FAIL: the log does not say which sound device opened"
    status=1
fi
if grep -qi 'audio:.*silent\|OpenAL error' "$work/err"; then
    echo "FAIL: an audio error was logged"
    status=1
fi
# The samples after the first half second (the splash is quiet, the menus have music): their sum of
# squares must not be zero.
energy=$(od -An -v -t d2 -j 100000 "$work/device.wav" 2>/dev/null |
    awk '{ for (i = 1; i <= NF; i++) s += $i * $i } END { print s + 0 }')
if [ "${energy:-0}" = "0" ]; then
    echo "FAIL: the device was given only silence"
    status=1
fi
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
