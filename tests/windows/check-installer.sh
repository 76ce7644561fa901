#!/usr/bin/env bash
# The uninstaller removes everything the installer adds: each file, each
# shortcut (Start menu, Send to) and each registry key of ours, the
# Explorer verbs included; and the verbs start the program with the item.
#   check-installer.sh <velmora.nsi>
set -euo pipefail
script=$1
install=$(sed -n '/^Section "Velmora"/,/^SectionEnd/p' "$script")
uninstall=$(sed -n '/^Section "Uninstall"/,/^SectionEnd/p' "$script")
status=0
fail() {
    echo "$1" >&2
    status=1
}

while read -r name; do
    grep -qF "Delete \"\$INSTDIR\\$name\"" <<<"$uninstall" || fail "not removed: \$INSTDIR\\$name"
done < <(sed -n 's/^ *File "\/oname=\([^"]*\)".*/\1/p' <<<"$install")

while read -r link; do
    grep -qF "Delete \"$link\"" <<<"$uninstall" || fail "shortcut not removed: $link"
done < <(sed -n 's/^ *CreateShortcut "\([^"]*\)".*/\1/p' <<<"$install")

# Each key written is removed whole, or, where the program keeps the user's
# settings beside the installer's own value, each value the installer wrote
# goes and the key only once it is empty.
while read -r key value; do
    quoted=$(sed 's/[][\\.*^$]/\\&/g' <<<"$key")
    if grep -qE "^ *DeleteRegKey HKCU \"$quoted\"" <<<"$uninstall"; then
        continue
    fi
    grep -qE "^ *DeleteRegKey /ifempty HKCU \"$quoted\"" <<<"$uninstall" || { fail "key not removed: $key"; continue; }
    if [ -n "$value" ]; then
        grep -qF "DeleteRegValue HKCU \"$key\" \"$value\"" <<<"$uninstall" || fail "value not removed: $key $value"
    fi
done < <(sed -n 's/^ *WriteReg[A-Za-z]* HKCU "\([^"]*\)" "\([^"]*\)".*/\1 \2/p' <<<"$install" |
         sed 's/^\(\${[A-Z_]*}\)[^ ]*/\1/' | sort -u)

for verb in FILE_VERB FOLDER_VERB ZIP_VERB; do
    grep -qE "^!define $verb \"Software\\\\Classes\\\\" "$script" || fail "$verb is not a per-user class key"
    grep -qF "WriteRegStr HKCU \"\${$verb}\\command\" \"\" '\"\$INSTDIR\\Velmora.exe\" \"%1\"'" <<<"$install" \
        || fail "$verb does not start Velmora.exe with the item"
done
grep -qF 'CreateShortcut "$SENDTO\Velmora.lnk" "$INSTDIR\Velmora.exe"' <<<"$install" || fail "no Send to entry"
[ $status -eq 0 ] && echo "the uninstaller removes what the installer adds"
exit $status
