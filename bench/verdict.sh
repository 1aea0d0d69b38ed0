# Verdict lines for the benchmarks: each figure beside its peer from the same
# run, as a ratio, and "met" or "not met" against its target. Sourced by the
# benchmark scripts (. bench/verdict.sh); every target is an upper bound.
#
#   verdict_ratio WHAT VALUE UNIT PEER PEER_VALUE MAX_RATIO
#       the figure against its peer's, the target a ratio (VALUE / PEER_VALUE)
#   verdict_limit WHAT VALUE UNIT MAX [PEER PEER_VALUE]
#       the figure against a bound in its own unit; a peer, where given, is
#       shown beside it with the ratio, for scale
#   verdict_beside WHAT VALUE UNIT PEER PEER_VALUE
#       the figure and its peer's, with the ratio and no target
#   verdict_summary
#       how many targets were met, and which were not
#
# A peer value that is empty or "-" means the peer was not measured (not
# installed): its ratio is "-", and a ratio target against it "not measured".
# Every verdict is also appended to the file that BENCH_VERDICTS names, if
# any, so that `make bench` can sum up the verdicts of all its scripts.
#
# One line each, in columns:
#   start to first picture    52.1 ms    bare SDL 2 window 47.3 ms    1.10x    <= 1.05x    not met

# VALUE / PEER_VALUE with two decimals, or "-" without a peer.
verdict_ratio_of() {
  awk -v v="$1" -v p="$2" 'BEGIN { if (p == "" || p == "-" || p + 0 <= 0) print "-"; else printf "%.2f\n", v / p }'
}

# 0 when VALUE <= MAX.
verdict_within() {
  awk -v v="$1" -v m="$2" 'BEGIN { exit !(v + 0 <= m + 0) }'
}

# WHAT FIGURE PEER RATIO TARGET VERDICT [PEER_NAME]
verdict_print() {
  printf '%-42s %-11s %-34s %-7s %-10s %s\n' "$1" "$2" "$3" "$4" "$5" "$6" | sed 's/ *$//'
  [ -n "${BENCH_VERDICTS:-}" ] || return 0
  case $6 in
    met | "not met" | "not measured")
      printf '%s|%s: %s, target %s\n' "$6" "$1" "$2" "$5${7:+ $7}" >>"$BENCH_VERDICTS" ;;
  esac
}

# PEER PEER_VALUE UNIT: how the peer reads in its column.
verdict_peer_text() {
  if [ -z "$2" ] || [ "$2" = - ]; then echo "$1: not measured"; else echo "$1 $2 $3"; fi
}

# The ratio as its column shows it.
verdict_ratio_text() {
  if [ "$1" = - ]; then echo -; else echo "${1}x"; fi
}

verdict_ratio() {
  verdict_r=$(verdict_ratio_of "$2" "$5")
  if [ "$verdict_r" = - ]; then
    verdict_v="not measured"
  elif verdict_within "$verdict_r" "$6"; then
    verdict_v=met
  else
    verdict_v="not met"
  fi
  verdict_print "$1" "$2 $3" "$(verdict_peer_text "$4" "$5" "$3")" "$(verdict_ratio_text "$verdict_r")" \
    "<= ${6}x" "$verdict_v" "$4"
}

verdict_limit() {
  verdict_v="not met"
  if verdict_within "$2" "$4"; then verdict_v=met; fi
  verdict_p=""
  verdict_r=""
  if [ $# -ge 6 ]; then
    verdict_p=$(verdict_peer_text "$5" "$6" "$3")
    verdict_r=$(verdict_ratio_text "$(verdict_ratio_of "$2" "$6")")
  fi
  verdict_print "$1" "$2 $3" "$verdict_p" "$verdict_r" "<= $4 $3" "$verdict_v"
}

verdict_beside() {
  verdict_print "$1" "$2 $3" "$(verdict_peer_text "$4" "$5" "$3")" \
    "$(verdict_ratio_text "$(verdict_ratio_of "$2" "$5")")" "" ""
}

# The column heads, once above a block of verdict lines.
verdict_heading() {
  verdict_print "${1:-what}" "figure" "peer, same run" "ratio" "target" "verdict"
}

verdict_summary() {
  [ -n "${BENCH_VERDICTS:-}" ] && [ -s "$BENCH_VERDICTS" ] || { echo "targets: no verdicts"; return 0; }
  awk -F'|' '
    { n[$1]++; if ($1 != "met") missed[++m] = $1 ": " $2 }
    END {
      printf "targets: %d met, %d not met, %d not measured\n", n["met"], n["not met"], n["not measured"]
      for (i = 1; i <= m; ++i) print "  " missed[i]
    }' "$BENCH_VERDICTS"
}
