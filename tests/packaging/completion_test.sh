#!/bin/bash
# The shell completions. Bash's, driven as readline drives it, completes
# option prefixes to exactly the options of --help, colour formats, file
# names and the spooler's queues; fish's completes the same; zsh's loads.
# A stand-in lpstat knows the queues "office" and "home".
#   completion_test.sh SOURCE_DIR EGACOLORS
set -u
source_dir=$(realpath "$1")
egacolors=$(realpath "$2")
completions=$source_dir/packaging/completions
bash_completion=/usr/share/bash-completion/bash_completion
[ -r $bash_completion ] || { echo "bash-completion is missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

mkdir -p "$work/bin" "$work/files"
printf '#!/bin/sh\necho "office accepting requests since Mon 01 Jan 2026"\necho "home accepting requests since Mon 01 Jan 2026"\n' >"$work/bin/lpstat"
chmod +x "$work/bin/lpstat"
touch "$work/files/keys.txt" "$work/files/menu.png"

# The options --help names, one a line.
help_options=$("$egacolors" --help | grep -o -e '--[a-z][a-z-]*[a-z]' -e ' -h,' | tr -d ' ,' | LC_ALL=C sort -u)

# The completions bash offers at the end of LINE, sorted, one a line. The
# line is split into words as readline splits it: at blanks, and around
# the word breaks ":" and "=".
bash_complete() {
  local line=$1
  (
    cd "$work/files" || exit 1
    PATH=$work/bin:$PATH
    . $bash_completion
    . "$completions/egacolors.bash"
    compopt() { :; }  # only readline's own completion may set options
    local words
    read -r -a words <<<"${line//[:=]/ & }"
    [[ $line == *[\ :=] ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    _egacolors egacolors "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
  )
}

expect_bash() {
  local line=$1 expected=$2 got
  got=$(bash_complete "$line" | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] || fail "bash: \"$line\" completes to \"$got\", not \"$expected\""
}

options=$(bash_complete "egacolors -" | sed 's/=$//')
[ "$options" = "$help_options" ] ||
  fail "bash completes \"egacolors -\" to
$options
but --help names
$help_options"

expect_bash "egacolors --sc" "--script="
expect_bash "egacolors --s" "--script= --size= --snap-on-exit="
expect_bash "egacolors --mu" "--mute"
expect_bash "egacolors --colors " "css default gpl hex json pal table"
expect_bash "egacolors --colors c" "css"
expect_bash "egacolors --colors=j" "json"
expect_bash "egacolors --colors --def" "--default-palette"
expect_bash "egacolors --script k" "keys.txt"
expect_bash "egacolors --script=m" "menu.png"
expect_bash "egacolors --snap-on-exit m" "menu.png"
expect_bash "egacolors --dump-on-exit k" "keys.txt"
expect_bash "egacolors --printer " "keys.txt lp lp:home lp:office menu.png"
# After "lp:" readline keeps what precedes the colon: the queue alone is offered.
expect_bash "egacolors --printer lp:o" "office"
expect_bash "egacolors --printer=lp:h" "home"
expect_bash "egacolors --size 12" "1280x960"
expect_bash "egacolors -- --" ""

if command -v fish >/dev/null; then
  fish_complete() {
    (cd "$work/files" && PATH=$work/bin:$PATH fish --no-config -c \
      "source '$completions/egacolors.fish'; complete -C '$1'" | cut -f1 | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  }
  expect_fish() {
    local got
    got=$(fish_complete "$1")
    [ "$got" = "$2" ] || fail "fish: \"$1\" completes to \"$got\", not \"$2\""
  }
  # "--colors=" stands for the optional format.
  fish_options=$(fish_complete "egacolors -" | tr ' ' '\n' | sed 's/=$//' | LC_ALL=C sort -u)
  [ "$fish_options" = "$help_options" ] || fail "fish completes \"egacolors -\" to
$fish_options"
  expect_fish "egacolors --sc" "--script"
  expect_fish "egacolors --colors " "css default gpl hex json pal table"
  expect_fish "egacolors --script k" "keys.txt"
  expect_fish "egacolors --printer lp:o" "lp:office"
  expect_fish "egacolors " ""
else
  echo "fish is missing: its completion was not tried"
fi

if command -v zsh >/dev/null; then
  zsh -n "$completions/_egacolors" || fail "zsh: _egacolors does not parse"
  registered=$(zsh -fc "fpath=('$completions' \$fpath); autoload -Uz compinit; compinit -u -D; print -r -- \${_comps[egacolors]}")
  [ "$registered" = _egacolors ] || fail "zsh: egacolors is completed by \"$registered\", not _egacolors"
else
  echo "zsh is missing: its completion was not tried"
fi

[ $failures -eq 0 ]
