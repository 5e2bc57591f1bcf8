#!/usr/bin/env bash
# Builds the benchmarks in build-bench (Release) and runs them all: the
# device library's own cost per export over the null adapter, the allocation
# and system call check, the console program's idle cost, the system's sleep
# lateness, display rates and CPU shares, and start-up time; and the network
# server's round trips against a bare echo server, through pyvisa, pipelined,
# and its idle cost with 8 clients; its CPU with viewers of the live readings
# and the cost of a metrics scrape. Prints a markdown table of the figures and
# their targets.
# Usage: bench/run.sh [build directory]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
logs=$build_dir/bench/logs

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_BENCH=ON -DORVEX_WERROR=ON \
  -DORVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j2 --target orvex_library_bench orvex_export_check \
  orvex_console_bench Orvex-Test orvex_server_bench orvex_vxi11_bench Orvex-Server >/dev/null
mkdir -p "$logs"
bin=$build_dir/bin

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

# The device library's imports: every symbol it takes from another library.
imports=$(nm -D --undefined-only "$build_dir/lib/libOrvex.so.1" | awk '$1 == "U" {print $2}' |
  sed 's/@.*//' | sort | tr '\n' ' ')
echo "Device library imports: $imports"

echo "Running the allocation and system call check..."
check_status=0
"$bin/orvex_export_check" >"$logs/export_check.txt" 2>&1 || check_status=$?
echo "Running the library benchmarks..."
"$bin/orvex_library_bench" --benchmark_repetitions=5 --benchmark_min_time=0.1 \
  --benchmark_report_aggregates_only=true --benchmark_color=false >"$logs/library_bench.txt" 2>&1
echo "Running the console program (about 45 s)..."
console_status=0
"$bin/orvex_console_bench" "$bin/Orvex-Test" >"$logs/console_bench.txt" 2>&1 || console_status=$?

# The pyvisa client needs Debian's Python, which holds Debian's pyvisa.
visa_client=()
for python in python3 /usr/bin/python3; do
  if "$python" -c 'import pyvisa, pyvisa_py' 2>/dev/null; then
    visa_client=("$(command -v "$python")" "$source_dir/bench/server_visa.py")
    break
  fi
done
[ ${#visa_client[@]} -gt 0 ] || echo "No Python with pyvisa and pyvisa-py: the pyvisa figure is left out"
echo "Running the network server (about 30 s)..."
server_status=0
"$bin/orvex_server_bench" "$bin/Orvex-Server" "${visa_client[@]}" >"$logs/server_bench.txt" 2>&1 ||
  server_status=$?
# VXI-11 clients ask the portmapper on port 111: as root the server takes it
# in a network namespace of its own (only loopback).
vxi11_status=0
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
  echo "Running VXI-11 beside the raw socket, and a crate (about 25 s)..."
  vxi11_visa=()
  [ ${#visa_client[@]} -gt 0 ] && vxi11_visa=("${visa_client[0]}" "$source_dir/bench/server_vxi11_visa.py")
  unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$bin/orvex_vxi11_bench" "$bin/Orvex-Server" \
    "${vxi11_visa[@]}" >"$logs/vxi11_bench.txt" 2>&1 || vxi11_status=$?
else
  echo "Not root: the VXI-11 figures are left out (the server needs port 111 of its own)"
fi
echo "Running the server's web side (about 25 s)..."
web_status=0
/usr/bin/python3 "$source_dir/bench/server_web.py" "$bin/Orvex-Server" >"$logs/server_web.txt" 2>&1 ||
  web_status=$?

cat "$logs/export_check.txt" "$logs/console_bench.txt" "$logs/server_bench.txt" \
  "$logs/server_web.txt" | grep -v '^RESULT' || true
sed -n '/^export /,$p' "$logs/library_bench.txt" | grep -v '^RESULT'
echo

# value NAME [FIELD]: the figure of a RESULT line.
value() {
  cat "$logs"/*.txt | awk -v n="$1" -v f="${2:-3}" '$1 == "RESULT" && $2 == n {print $f; exit}'
}
row() {  # figure, value, unit, target text, comparison (awk expression on v)
  local met=-
  [ -n "$5" ] && met=$(awk -v v="$2" "BEGIN {print (v != \"\" && ($5)) ? \"yes\" : \"NO\"}")
  printf '| %s | %s %s | %s | %s |\n' "$1" "${2:-n/a}" "$3" "$4" "$met"
}
fmt() { awk -v v="$1" -v p="$2" 'BEGIN {if (v == "") print ""; else printf "%." p "f", v}'; }

echo "| Figure | Value | Target | Met |"
echo "|---|---|---|---|"
while read -r name total adapter own; do
  row "Library's own cost, $name (export $(fmt "$total" 1) ns, its adapter calls $(fmt "$adapter" 1) ns)" \
    "$(fmt "$own" 1)" ns "< 70 ns" "v < 70"
done < <(awk '$1 == "RESULT" && $2 == "library_ns" {print $3, $4, $5, $6}' "$logs/library_bench.txt")
row "Heap allocations in all 43 exports x 100000" "$(value allocations)" "" "0" "v == 0"
row "System calls in all 43 exports x 100000" "$(value system_calls)" "" "0" "v == 0"
row "Device library imports beyond the adapter transfers and ldexp/sqrt" \
  "$(echo "$imports" | tr ' ' '\n' | grep -Evc '^(Tarvish_(Check|Send|Receive|ReceiveString)|ldexp|sqrt|_ITM_.*|__cxa_finalize|__gmon_start__|)$' || true)" \
  "" "0" "v == 0"
row "Idle key loop on a terminal, 10 s" "$(fmt "$(value idle_terminal_percent)" 4)" "% of a core" "<= 0.01 %" "v <= 0.01"
row "Idle key loop, input an empty pipe, 10 s" "$(fmt "$(value idle_pipe_percent)" 4)" "% of a core" "<= 0.01 %" "v <= 0.01"
row "Lateness of a 940 us sleep, median (90th, 99th percentile: $(fmt "$(value sleep_late_us_p90)" 0), $(fmt "$(value sleep_late_us_p99)" 0) us)" \
  "$(fmt "$(value sleep_late_us_median)" 0)" us "none" ""
u_ceiling=$(awk -v q="$(value uptime_query_us)" 'BEGIN {if (q != "") printf "%.1f", 1000 / (1 + q / 1000)}')
m_ceiling=$(awk -v q="$(value amplitude_query_us)" 'BEGIN {if (q != "") printf "%.1f", 1000 / (10 + 2 * q / 1000)}')
row "U display, scripted (own rate column)" "$(fmt "$(value uptime_queries_per_s_pipe)" 1)" "queries/s" ">= 950 (ceiling $u_ceiling)" "v >= 950"
row "U display on a terminal (own rate column)" "$(fmt "$(value uptime_queries_per_s_terminal)" 1)" "queries/s" ">= 950 (ceiling $u_ceiling)" "v >= 950"
row "M display, scripted (adapter trace)" "$(fmt "$(value amplitude_cycles_per_s)" 1)" "cycles/s" ">= 97 (ceiling $m_ceiling)" "v >= 97"
row "U display, scripted, CPU" "$(fmt "$(value uptime_cpu_percent_pipe)" 2)" "% of a core" "<= 5 %" "v <= 5"
row "U display on a terminal, CPU" "$(fmt "$(value uptime_cpu_percent_terminal)" 2)" "% of a core" "<= 5 %" "v <= 5"
row "M display, scripted, CPU" "$(fmt "$(value amplitude_cpu_percent)" 2)" "% of a core" "<= 5 %" "v <= 5"
row "Start-up to the help text's last line, median of 20" "$(fmt "$(value startup_ms)" 2)" "ms" "none (/bin/true: $(fmt "$(value startup_true_ms)" 2) ms)" ""
echo_rate=$(value echo_round_trips_per_s)
row "Server round trips, one CHAN1:GAIN? each, C++ client (bare echo server: $(fmt "$echo_rate" 0)/s)" \
  "$(fmt "$(value server_round_trips_per_s)" 0)" "/s" ">= half the echo rate" "${echo_rate:+v >= $echo_rate / 2}"
row "Server's CPU time per CHAN1:GAIN? over the simulated module" "$(fmt "$(value server_cpu_us_per_query)" 1)" "us" "none" ""
row "Server round trips, one CHAN1:GAIN? each, pyvisa" "$(fmt "$(value visa_round_trips_per_s)" 0)" "/s" "none" ""
row "Server, 100 queries pipelined on one line ($(fmt "$(value pipelined_lines_per_s)" 0) lines/s)" \
  "$(fmt "$(value pipelined_queries_per_s)" 0)" "queries/s" "none" ""
row "Server with 8 idle clients, 10 s" "$(fmt "$(value idle_clients_cpu_percent)" 4)" "% of a core" "<= 0.01 %" "v <= 0.01"
raw_rate=$(value raw_round_trips_per_s)
row "VXI-11 round trips, one CHAN1:GAIN? each (write + read), C++ client (raw socket: $(fmt "$raw_rate" 0)/s)" \
  "$(fmt "$(value vxi11_round_trips_per_s)" 0)" "/s" ">= 0.4x the raw socket" "${raw_rate:+v >= 0.4 * $raw_rate}"
row "VXI-11 round trips, pyvisa INSTR (SOCKET: $(fmt "$(value visa_socket_round_trips_per_s)" 0)/s)" \
  "$(fmt "$(value visa_instr_round_trips_per_s)" 0)" "/s" "none (pyvisa-py's own cost)" ""
row "Crate over VXI-11, two clients on slots 3 and 7 (one alone: $(fmt "$(value crate_one_client_per_s)" 0)/s; $(fmt "$(value crate_slot_selections)" 0) Tarvish_SetSlot calls in 2 s)" \
  "$(fmt "$(value crate_two_clients_per_s)" 0)" "queries/s" "none" ""
row "Server with one viewer of the live readings ($(fmt "$(value web_viewers_1_rate)" 1) updates/s), 10 s" \
  "$(fmt "$(value web_viewers_1_percent)" 2)" "% of a core" "<= 2 %" "v <= 2"
row "Server with ten viewers of the live readings ($(fmt "$(value web_viewers_10_rate)" 1) updates/s each), 10 s" \
  "$(fmt "$(value web_viewers_10_percent)" 2)" "% of a core" "<= 2 %" "v <= 2"
row "A /metrics scrape ($(value web_scrape_adapter_calls) adapter calls), median of 50" \
  "$(fmt "$(value web_scrape_ms)" 3)" "ms" "none" ""
echo
echo "U display on a terminal: $(fmt "$(value uptime_cursor_requests_per_s_terminal)" 0) cursor position requests/s"
[ "$check_status" -eq 0 ] && [ "$console_status" -eq 0 ] && [ "$server_status" -eq 0 ] &&
  [ "$vxi11_status" -eq 0 ] && [ "$web_status" -eq 0 ] || {
  echo "A run did not end as expected; see $logs" >&2
  exit 1
}
