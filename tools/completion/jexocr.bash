# bash completion for jexocr: its commands, each command's options and the
# values they take, read from the tool's own --help, so that completion
# never drifts from the options the tool has.

# Lines "NAME TYPE" for every option in the help of "$@" (TYPE may be
# empty: a flag), then "@ SUBCOMMAND" for each command below it.
_jexocr_help()
{
    "$_jexocr_tool" "$@" --help 2>/dev/null | awk '
        /^[A-Z][A-Za-z]*:$/ { section = $0; next }
        section == "Options:" && /^  -/ {
            left = substr($0, 3)
            sub(/  .*/, "", left)           # the description follows two spaces
            n = split(left, part, " ")
            count = split(part[1], names, ",")
            for (i = 1; i <= count; i++) print names[i], (n > 1 ? part[2] : "")
        }
        section == "Subcommands:" && /^  [a-z]/ { print "@", $1 }'
}

_jexocr()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local _jexocr_tool=${COMP_WORDS[0]}
    local -a path=() help
    local i word line
    # The command path: words that name a command of the level reached.
    mapfile -t help < <(_jexocr_help)
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        [[ $word == -* ]] && continue
        for line in "${help[@]}"; do
            if [[ $line == "@ $word" ]]; then
                path+=("$word")
                mapfile -t help < <(_jexocr_help "${path[@]}")
                continue 2
            fi
        done
        # Not a command: an option's value or an argument; no deeper level.
        [[ ${#path[@]} -gt 0 ]] && break
    done

    # The value of the option before the cursor.
    local type=""
    for line in "${help[@]}"; do
        if [[ $line == "$prev "* && $line != "@ "* ]]; then
            type=${line#"$prev "}
            break
        fi
    done
    if [[ -n $type ]]; then
        type=${type%%[:=]*}
        local -a choices=() alternative
        local files=0
        IFS='|' read -r -a alternative <<<"$type"
        for word in "${alternative[@]}"; do
            case $word in
                [a-z]*) choices+=("$word") ;;
                IMAGE* | LIBRARY* | OUT* | FILE* | FONTFILE*) files=1 ;;
            esac
        done
        if ((${#choices[@]})); then
            mapfile -t COMPREPLY < <(compgen -W "${choices[*]}" -- "$cur")
        elif ((files)); then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        else
            COMPREPLY=()
        fi
        return
    fi

    local -a options=() commands=()
    for line in "${help[@]}"; do
        if [[ $line == "@ "* ]]; then
            commands+=("${line#@ }")
        else
            options+=("${line%% *}")
        fi
    done
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
    elif ((${#commands[@]})); then
        mapfile -t COMPREPLY < <(compgen -W "${commands[*]}" -- "$cur")
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

complete -F _jexocr jexocr
