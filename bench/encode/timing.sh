# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmark scripts beside it.

# best_of_three command... -> wall seconds of the fastest of three runs
best_of_three() {
    local best="" start end t
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        best=$(awk -v b="$best" -v t="$t" 'BEGIN { print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

# table_row name seconds dB seconds dB
table_row() { printf '%-40s %10.2f %10.2f %10.2f %10.2f\n' "$@"; }

# Column means of the rows collected in a file.
table_mean() { awk '{ for (i = 2; i <= 5; ++i) s[i] += $(NF - 5 + i) } END {
    printf "%-40s %10.2f %10.2f %10.2f %10.2f\n", "mean", s[2] / NR, s[3] / NR, s[4] / NR, s[5] / NR }' "$1"; }
