# Drives an interactive zsh: types a command line, presses Tab twice, prints what the shell shows.
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "PS1='> '; fpath=($1 \$fpath); autoload -U compinit; compinit -u -d \${TMPDIR:-/tmp}/zcd-\$\$"
zpty -w -n z "$2"$'\t\t'
sleep 2
out=
while zpty -r -t z chunk; do out+=$chunk; done
print -r -- "$out"
zpty -d z
