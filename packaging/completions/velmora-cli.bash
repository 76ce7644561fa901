# bash completion for velmora-cli                          -*- shell-script -*-
# Installed as /usr/share/bash-completion/completions/velmora-cli.
# The options are those of `velmora-cli --help`; a test keeps the two alike.

_velmora_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} option=
    # bash splits "--on-conflict=sk" at "=": the option is two words back.
    if [[ $cur == = ]]; then
        option=${COMP_WORDS[COMP_CWORD-1]}
        cur=
    elif ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur != -* ]] && ((COMP_CWORD > 0)); then
        # A value given as the next word: "--on-conflict skip".
        case ${COMP_WORDS[COMP_CWORD-1]} in
            --on-conflict|--encoding|--files-from|--exclude) option=${COMP_WORDS[COMP_CWORD-1]} ;;
        esac
    fi
    case $option in
        --on-conflict) COMPREPLY=($(compgen -W 'skip keep-both' -- "$cur")); return ;;
        --encoding) COMPREPLY=($(compgen -W 'auto cp932 euc-jp cp949 gb18030 big5 cp1252' -- "$cur")); return ;;
        --files-from) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --exclude|--undo|--finish) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-r --recursive -n --dry-run --json -q --quiet -v --verbose --explain
            --encoding= --fix-mojibake --keep-cjk-compat --watch --settle= --on-conflict= --files-from= -0 --null --print0 --exclude=
            --undo --undo= --finish --finish= --list-runs --zip --extract --extract= --drop-mac-metadata --help --version --' -- "$cur"))
        # An option that takes a value is completed without a space after "=".
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
}
complete -F _velmora_cli velmora-cli
