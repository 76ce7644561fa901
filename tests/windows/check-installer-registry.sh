#!/usr/bin/env bash
# The installer's Explorer verbs, written into wine's registry as the
# installer writes them (the NSIS installer is a 32-bit program, which
# Debian's wine64 cannot start), then read back: each names Velmora.exe,
# which exists, and hands it the item as one argument. (Windows shows the
# per-user classes through HKEY_CLASSES_ROOT; wine's HKEY_CLASSES_ROOT holds
# the machine's alone, so they are read where they are written.)
#   check-installer-registry.sh <velmora.nsi> <folder of Velmora.exe>
# Run with the wine of scripts/wine-env.sh.
set -euo pipefail
script=$1
bin=$2
install_dir="Z:$(printf '%s' "$(cd "$bin" && pwd)" | tr / '\\')"

status=0
for verb in FILE_VERB FOLDER_VERB; do
    key=$(sed -n "s/^!define $verb \"\\(.*\\)\"\$/\\1/p" "$script")
    command=$(sed -n "s/^ *WriteRegStr HKCU \"\${$verb}\\\\command\" \"\" '\\(.*\\)'\$/\\1/p" "$script")
    command=${command//\$INSTDIR/$install_dir}
    "$VELMORA_WINE" reg add "HKCU\\$key\\command" /ve /d "$command" /f >/dev/null 2>&1
    shown=$("$VELMORA_WINE" reg query "HKCU\\$key\\command" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
    if [ "$shown" != "$command" ]; then
        echo "$verb: the registry shows '$shown', the installer writes '$command'" >&2
        status=1
        continue
    fi
    program=$(sed -n 's/^"\([^"]*\)" "%1"$/\1/p' <<<"$shown")
    if [ -z "$program" ]; then
        echo "$verb: the command does not hand over the item as one quoted argument: $shown" >&2
        status=1
        continue
    fi
    found=$("$VELMORA_WINE" cmd /c "if exist $program (echo found)" 2>/dev/null | tr -d '\r')
    if [ "$found" != found ]; then
        echo "$verb: $program does not exist" >&2
        status=1
    fi
    "$VELMORA_WINE" reg delete "HKCU\\$key" /f >/dev/null 2>&1
done
# The uninstaller removes the value that starts the background instance at
# sign-in, the one the watched folders' dialog sets.
if ! sed -n '/^Section "Uninstall"/,/^SectionEnd/p' "$script" |
        grep -qF 'DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Velmora"'; then
    echo "the uninstaller leaves the Run value of the background instance" >&2
    status=1
fi
[ $status -eq 0 ] && echo "both verbs are in wine's registry as the installer writes them, and name Velmora.exe"
exit $status
