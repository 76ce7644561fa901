#!/usr/bin/env bash
# The Windows installer as a user meets it, under wine: a silent install for
# the current user puts the program, the Start-menu and Send to entries and
# the Explorer verbs in place; the installed program starts from there; an
# install over it keeps the user's settings; the uninstaller ends with every
# file and key it added gone (the Run value of the background instance too)
# and the user's own things left: a file of theirs in the program's folder,
# their settings, everything else in the prefix.
#   installer-under-wine.sh <Velmora-…-setup.exe>
# Run inside an X server (xvfb-run) with the wine of scripts/wine-env.sh.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
wine=$VELMORA_WINE
# No desktop entries of wine's own for the shortcuts: they would land in the
# home folder, outside the prefix this test looks at.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
# The desktop made by wineboot had no display: a server of this display's.
"${wine%/*}/wineserver" -k 2>/dev/null || true
"${wine%/*}/wineserver" -w 2>/dev/null || true
"${wine%/*}/wineserver" -p >/dev/null 2>&1 </dev/null

status=0
fail() {
    echo "FAIL: $1" >&2
    status=1
}
folder_of() { "$wine" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }
value_of() {
    "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# Every file and folder of the prefix's users, and every key of the user's
# registry: what the uninstaller must give back as it found it.
# (Not the system's temporary folder, where a silent uninstaller's copy of
# itself waits for the next restart to go, nor wine's own keys.)
census() {
    (cd "$WINEPREFIX/drive_c/users" && find . -path '*/Temp/*' -prune -o -print | LC_ALL=C sort)
    "$wine" reg export HKCU "$WINEPREFIX/census.reg" /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$WINEPREFIX/census.reg" | tr -d '\r' | grep '^\[' |
        grep -v '^\[HKEY_CURRENT_USER\\Software\\Wine' | LC_ALL=C sort
}
# A silent NSIS uninstaller copies itself away and returns at once: its end
# is the uninstall key it removes last.
wait_until_gone() {
    for _ in $(seq 600); do
        has_key "$1" || return 0
        sleep 0.2
    done
    return 1
}

windows_install=$(folder_of LOCALAPPDATA)'\Programs\Velmora'
install=$(unix_path "$windows_install")
roaming=$(unix_path "$(folder_of APPDATA)")
start_menu="$roaming/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
send_to="$roaming/Microsoft/Windows/SendTo/Velmora.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
settings_key='HKCU\Software\Velmora'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
verbs=('HKCU\Software\Classes\*\shell\Velmora' 'HKCU\Software\Classes\Directory\shell\Velmora'
       'HKCU\Software\Classes\SystemFileAssociations\.zip\shell\VelmoraZipNames')

# What a Windows profile holds before any program is installed, and a
# fresh wine prefix does not.
mkdir -p "$(dirname "$install")"
"$wine" reg add 'HKCU\Software\Classes' /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f >/dev/null 2>&1
# A file of the user's elsewhere in their profile, which nothing may touch.
mkdir -p "$roaming/Elsewhere"
printf 'mine\n' > "$roaming/Elsewhere/notes.txt"
before=$(census)

"$wine" "$setup" /S || fail "the silent install ended with $?"
for name in Velmora.exe velmora-cli.exe LICENSE.txt README.txt README.ja.txt Uninstall.exe; do
    [ -f "$install/$name" ] || fail "not installed: $name"
done
[ -f "$start_menu" ] || fail "no Start-menu entry"
[ -f "$send_to" ] || fail "no Send to entry"
for verb in "${verbs[@]}"; do
    command=$("$wine" reg query "$verb\\command" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
    [ "$command" = "\"$windows_install\\Velmora.exe\" \"%1\"" ] || fail "$verb runs '$command'"
    [ -n "$(value_of "$verb" MUIVerb)" ] || fail "$verb has no text"
done
[ "$(value_of "$uninstall_key" QuietUninstallString)" = "\"$windows_install\\Uninstall.exe\" /S" ] ||
    fail "Apps & features has no silent uninstall"
[ "$(value_of "$settings_key" InstallDir)" = "$windows_install" ] || fail "the install folder is not remembered"

# The installed programs start from where they are.
version=$("$wine" "$install/velmora-cli.exe" --version 2>/dev/null | tr -d '\r') || true
[[ "$version" == velmora-cli* ]] || fail "the installed velmora-cli.exe answers '$version'"
"$wine" "$install/Velmora.exe" &
window_program=$!
if command -v xdotool >/dev/null; then
    if timeout 120 xdotool search --sync --onlyvisible --name '^Velmora$' >/dev/null; then
        "$wine" taskkill /im Velmora.exe >/dev/null 2>&1 || true
    else
        fail "the installed Velmora.exe showed no window"
        "$wine" taskkill /f /im Velmora.exe >/dev/null 2>&1 || true
    fi
else
    echo "note: no xdotool; the window's start is not looked at"
    "$wine" taskkill /f /im Velmora.exe >/dev/null 2>&1 || true
fi
wait "$window_program" || true

# The verb on zip files, as Explorer runs it: the window opens the archive
# in its archives' window ("ZIP ファイルの中の名前", "Names inside ZIP files").
zip_verb='HKCU\Software\Classes\SystemFileAssociations\.zip\shell\VelmoraZipNames'
zip_command=$("$wine" reg query "$zip_verb\command" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
if command -v xdotool >/dev/null && command -v python3 >/dev/null; then
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr("a.txt", "a")' "$roaming/Elsewhere/sent.zip"
    windows_zip=$("$wine" winepath -w "$roaming/Elsewhere/sent.zip" 2>/dev/null | tr -d '\r')
    # The command is checked above to be the program and the item: run so.
    "$wine" "$install/Velmora.exe" "$windows_zip" >/dev/null 2>&1 &
    if timeout 120 xdotool search --sync --onlyvisible --name 'ZIP' >/dev/null; then
        "$wine" taskkill /im Velmora.exe >/dev/null 2>&1 || true
    else
        fail "the zip verb's '$zip_command' showed no archives' window"
        "$wine" taskkill /f /im Velmora.exe >/dev/null 2>&1 || true
    fi
    wait || true
    rm -f "$roaming/Elsewhere/sent.zip"
else
    echo "note: no xdotool or python3; the zip verb's window is not looked at"
fi

# The user's settings, and the value that starts the background instance at
# sign-in, as the program writes them; then the same version again over it.
"$wine" reg add "$settings_key" /v Subfolders /d 1 /f >/dev/null 2>&1
"$wine" reg add "$run_key" /v Velmora /d "\"$windows_install\\Velmora.exe\" --background" /f >/dev/null 2>&1
"$wine" "$setup" /S || fail "the install over the first ended with $?"
[ "$(value_of "$settings_key" Subfolders)" = 1 ] || fail "an install over the last lost the settings"
[ -f "$install/Velmora.exe" ] || fail "the install over the last has no program"

# A file the user keeps beside the program.
printf 'keep\n' > "$install/my list.txt"
"$wine" "$install/Uninstall.exe" /S || fail "the uninstaller ended with $?"
wait_until_gone "$uninstall_key" || fail "the uninstaller did not finish"
for name in Velmora.exe velmora-cli.exe LICENSE.txt README.txt README.ja.txt Uninstall.exe; do
    [ ! -e "$install/$name" ] || fail "left after the uninstall: $name"
done
[ -f "$install/my list.txt" ] || fail "the uninstaller removed a file of the user's"
[ ! -e "$start_menu" ] || fail "the Start-menu entry is left"
[ ! -e "$send_to" ] || fail "the Send to entry is left"
for verb in "${verbs[@]}"; do
    ! has_key "$verb" || fail "the verb is left: $verb"
done
[ -z "$(value_of "$run_key" Velmora)" ] || fail "the Run value is left"
[ -z "$(value_of "$settings_key" InstallDir)" ] || fail "the install folder's value is left"
[ "$(value_of "$settings_key" Subfolders)" = 1 ] || fail "the uninstaller removed the user's settings"
[ "$(cat "$roaming/Elsewhere/notes.txt")" = mine ] || fail "a file elsewhere changed"

# Nothing else: with the user's file and settings taken out again, the
# prefix is as it was before the first install.
# (The journal folder is the program's, made when it started, and stays
# with the settings.)
rm "$install/my list.txt"
rmdir "$install"
rm -rf "$(unix_path "$(folder_of LOCALAPPDATA)")/Velmora"
"$wine" reg delete "$settings_key" /f >/dev/null 2>&1
after=$(census)
if [ "$before" != "$after" ]; then
    fail "the prefix differs from before the install:"
    diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") >&2 || true
fi
[ $status -eq 0 ] && echo "installed, started, installed over, and uninstalled to what was there before"
exit $status
