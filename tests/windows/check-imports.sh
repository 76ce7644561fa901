#!/usr/bin/env bash
# A program may need only DLLs that every Windows ships: checks what the
# linker wrote into the program's import table.
#   check-imports.sh <objdump> <program.exe>
set -euo pipefail
shipped=" KERNEL32.dll USER32.dll GDI32.dll COMCTL32.dll ole32.dll SHELL32.dll ADVAPI32.dll msvcrt.dll Normaliz.dll "
status=0
while read -r dll; do
    if [[ "$shipped" == *" $dll "* ]]; then
        echo "needs $dll"
    else
        echo "needs $dll, which Windows does not ship" >&2
        status=1
    fi
done < <("$1" -p "$2" | sed -n 's/^\tDLL Name: //p')
exit $status
