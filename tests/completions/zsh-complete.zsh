# Drives an interactive zsh: types a command line, presses Tab twice, and
# prints what the shell shows once every word given after the line has
# shown (or 20 seconds have passed): never a fixed wait, which a busy
# machine outlasts.
#   zsh -f zsh-complete.zsh FPATH_FOLDER COMMAND_LINE WORD...
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "PS1='> '; fpath=($1 \$fpath); autoload -U compinit; compinit -u -d \${TMPDIR:-/tmp}/zcd-\$\$"
zpty -w -n z "$2"$'\t\t'
shift 2
out=
for (( tries = 0; tries < 200; ++tries )); do
    while zpty -r -t z chunk; do out+=$chunk; done
    all=1
    for word in "$@"; do [[ $out == *$word* ]] || all=0; done
    (( all )) && break
    sleep 0.1
done
print -r -- "$out"
zpty -d z
