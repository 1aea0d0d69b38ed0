# bash completion for egacolors                            -*- shell-script -*-

# Printer destinations: the spooler's default queue, each queue that
# lpstat knows as lp:QUEUE, and file names for devices and files.
_egacolors_printers()
{
    local queues
    queues=$(lpstat -a 2>/dev/null | awk '{ print "lp:" $1 }')
    COMPREPLY=($(compgen -W "lp $queues" -- "$cur"))
    _filedir
    __ltrim_colon_completions "$cur"
}

_egacolors()
{
    local cur prev words cword split
    _init_completion -s -n : || return

    # The program takes no argument but its options, none after "--".
    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && return
    done

    local formats='table gpl pal hex css json default'
    case $prev in
        --script | --dump-on-exit | --snap-on-exit)
            _filedir
            return
            ;;
        --printer)
            _egacolors_printers
            return
            ;;
        --size)
            # WIDTHxHEIGHT: the sizes of the monitor's 4:3 shape.
            COMPREPLY=($(compgen -W '640x480 800x600 960x720 1024x768 1280x960 1600x1200' -- "$cur"))
            return
            ;;
        --colors)
            # The format is optional: a word starting with - is an option.
            if $split || [[ $cur != -* ]]; then
                COMPREPLY=($(compgen -W "$formats" -- "$cur"))
                return
            fi
            ;;
    esac
    $split && return

    COMPREPLY=($(compgen -W '--terminal --headless --script= --dump-on-exit= --snap-on-exit=
        --no-ega --printer= --mute --no-mute --fullscreen --size= --colors --default-palette --help -h
        --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
} &&
    complete -F _egacolors egacolors

# ex: filetype=sh
