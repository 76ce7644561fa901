# Sourced by the scripts that run Windows programs: a wine of our own in a
# fresh prefix under a temporary folder, removed when the script ends.
# Quiet, and without the Mono and Gecko installers; a program that crashes
# ends there, as on Windows without a debugger, instead of waiting for
# winedbg (which would hold a test until its time-out).
VELMORA_WINE=/usr/lib/wine/wine64
WINEPREFIX="$(mktemp -d /tmp/velmora-wine.XXXXXX)"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export VELMORA_WINE WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
# Wine takes the encoding of the Unix file names from the locale: without a
# UTF-8 one (a bare environment has none) it cannot make a Japanese name.
# Whoever asks for a language keeps it.
if [ -z "${LC_ALL:-}" ] && [[ "${LANG:-}" != *UTF-8* ]]; then
    export LC_ALL=C.UTF-8
fi

velmora_wine_cleanup() {
    "${VELMORA_WINE%/*}/wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap velmora_wine_cleanup EXIT

# One wineserver for the whole script, kept until the clean-up: left to
# itself it exits a few seconds after its last program, and a program that
# starts in that moment loses its connection ("recvmsg: Connection reset").
"${VELMORA_WINE%/*}/wineserver" -p
"$VELMORA_WINE" wineboot.exe -i >/dev/null 2>&1
