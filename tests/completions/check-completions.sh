#!/usr/bin/env bash
# The shell completions of velmora-cli: each offers exactly the long options
# `velmora-cli --help` names (so the two never drift apart), loads in its
# shell, and offers the values of --on-conflict= when asked, as a user
# pressing Tab would see them.
# Usage: check-completions.sh VELMORA_CLI COMPLETIONS_FOLDER
set -euo pipefail
cli="$1"
folder="$2"
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

options_of() { grep -o -E -- '--[a-z][a-z0-9-]*' | sort -u; }
help_options=$(LANGUAGE=en LC_ALL=C.UTF-8 "$cli" --help | options_of)
[ -n "$help_options" ] || fail "velmora-cli --help names no option"

check_options() {
    local shell="$1" offered="$2"
    if [ "$offered" != "$help_options" ]; then
        fail "$shell completion and --help differ:"
        diff <(echo "$help_options") <(echo "$offered") >&2 || true
    fi
}
check_options bash "$(options_of < "$folder/velmora-cli.bash")"
check_options zsh "$(options_of < "$folder/_velmora-cli")"
check_options fish "$(sed -n -E 's/.* -l ([a-z0-9-]+).*/--\1/p' "$folder/velmora-cli.fish" | sort -u)"

expect_values() {
    local shell="$1" shown="$2"
    for value in skip keep-both; do
        grep -q -- "$value" <<<"$shown" || fail "$shell does not offer --on-conflict=$value: $shown"
    done
}

shown=$(bash -c 'source "$1"; COMP_WORDS=(velmora-cli --on-conflict = ""); COMP_CWORD=3; _velmora_cli
                 echo "${COMPREPLY[*]}"' _ "$folder/velmora-cli.bash")
expect_values bash "$shown"

if command -v fish >/dev/null; then
    expect_values fish "$(fish -c "source '$folder/velmora-cli.fish'; complete -C 'velmora-cli --on-conflict='")"
else
    echo "SKIP: fish is not installed (scripts/setup-deps.sh installs it)"
fi

if command -v zsh >/dev/null; then
    here=$(cd "$(dirname "$0")" && pwd)
    zsh_temp=$(mktemp -d)
    expect_values zsh "$(TMPDIR=$zsh_temp timeout 30 zsh -f "$here/zsh-complete.zsh" "$folder" 'velmora-cli --on-conflict=' skip keep-both)"
    rm -rf "$zsh_temp"
else
    echo "SKIP: zsh is not installed (scripts/setup-deps.sh installs it)"
fi

[ "$failed" -eq 0 ] && echo "bash, zsh and fish complete what --help names"
exit "$failed"
