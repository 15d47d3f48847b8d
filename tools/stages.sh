# Runs the named stages of a long command, each with its output in a log of its own, and prints
# one summary of them all; sourced by tools/test.sh and tools/fresh-machine.sh.
#   stages_init DIR NAME...     the stages, in the order of the summary; logs go under DIR
#   run_stage [OPTION...] NAME COMMAND...
#   stages_summary TITLE        prints the summary; fails when a stage failed or never ran
# A failed stage's part of the summary holds the failed tests' own output, taken from the
# CTest lines in its log (the presets print a failed test's output), or else the end of its log.

# stages_init DIR NAME...: the results of the stages go under DIR.
stages_init() {
    STAGES_DIR=$1
    shift
    STAGES=("$@")
    mkdir -p "$STAGES_DIR/logs" "$STAGES_DIR/results" "$STAGES_DIR/failures"
}

load_average() { cut -d ' ' -f 1 /proc/loadavg; }

# stage_file NAME: the name as a file name.
stage_file() { printf '%s' "${1//[^A-Za-z0-9._]/-}"; }

# stage_log NAME: the path of the stage's log.
stage_log() { echo "$STAGES_DIR/logs/$(stage_file "$1").log"; }

# run_stage [--print] [--exclusive LOCK] [--limit SECONDS] NAME COMMAND...: runs the command
# with its output in the stage's log and keeps its status, time and load for the summary.
# --print: the log is printed whole when the stage ends (one stage at a time, so that stages
# running side by side never mix their lines); otherwise one line says that it started.
# --exclusive: waits until no other stage holding the same lock file runs (for stages that load
# the machine: builds, tests). --limit: the command is stopped after so many seconds (then it
# must be a program, not a shell function; the numbers of these processes are kept in
# timed.pids). Returns the command's status.
run_stage() {
    local print=0 lock="" limit=""
    while :; do
        case $1 in
            --print) print=1 ;;
            --exclusive) lock=$2; shift ;;
            --limit) limit=$2; shift ;;
            *) break ;;
        esac
        shift
    done
    local name=$1
    shift
    # The lock's descriptor is closed for the command, so that nothing the command leaves
    # running holds the lock.
    local log file status=0 stage_lock_fd=
    log=$(stage_log "$name")
    file=$(stage_file "$name")
    exec {stage_lock_fd}>>"${lock:-/dev/null}"
    [[ -z $lock ]] || flock "$stage_lock_fd"
    local began=${EPOCHREALTIME//[!0-9]/} load_began
    load_began=$(load_average)
    flock "$STAGES_DIR/print.lock" echo "--- $name: started (load $load_began)"
    if [[ -n $limit ]]; then
        # In the background, its number kept, so that a run stopped early can stop it too
        # (timeout runs in a process group of its own).
        timeout --kill-after=30 "$limit" "$@" >"$log" 2>&1 </dev/null {stage_lock_fd}>&- &
        echo "$!" >>"$STAGES_DIR/timed.pids"
        wait "$!" || status=$?
    else
        "$@" >"$log" 2>&1 </dev/null {stage_lock_fd}>&- || status=$?
    fi
    # Tenths of a second.
    local took=$(((${EPOCHREALTIME//[!0-9]/} - began) / 100000)) verdict=passed
    exec {stage_lock_fd}>&-
    ((status == 0)) || verdict="FAILED($status)"
    [[ -z $limit ]] || ((status != 124)) || verdict="TIMED OUT(${limit} s)"
    local line
    line=$(printf '%-12s %-52s %6d.%d s   load %5s -> %-5s' "$verdict" "$name" \
        $((took / 10)) $((took % 10)) "$load_began" "$(load_average)")
    echo "$line" >"$STAGES_DIR/results/$file"
    ((status == 0)) || failure_excerpt "$name" "$log" >"$STAGES_DIR/failures/$file"
    {
        flock 9
        if ((print)); then
            printf '\n=== %s\n' "$line"
            cat "$log"
        else
            echo "--- $line"
        fi
    } 9>>"$STAGES_DIR/print.lock"
    return "$status"
}

# failed_tests_output LOG: each failed CTest test's result line and its own output, once (a log
# that holds another command's summary may hold them twice), at most 150 lines a test.
failed_tests_output() {
    awk '
        function flush() {
            if (name != "" && !(name in seen)) {
                seen[name] = 1
                print block
                if (lines > 150) printf "    ... %d more lines of %s\n", lines - 150, name
            }
            name = ""
        }
        /^ *Start +[0-9]+: / || /^ *[0-9]+\/[0-9]+ Test +#/ || /^[0-9]+% tests passed/ ||
        /^(Label Time Summary|Total Test time|The following tests FAILED)/ || /^=== / {
            flush()
        }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*\*\*\*/ {
            name = $0
            sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
            sub(/ .*/, "", name)
            block = $0
            lines = 0
            next
        }
        name != "" {
            if (++lines <= 150) block = block "\n" $0
        }
        END { flush() }
    ' "$1"
}

# failure_excerpt NAME LOG: what the summary shows of a failed stage: the failed tests' output,
# or the first failed build command onwards, or the log's last 40 lines.
failure_excerpt() {
    local name=$1 log=$2 tests
    tests=$(failed_tests_output "$log")
    if [[ -n $tests ]]; then
        echo "=== $name: the failed tests' output (the whole log: $log)"
        echo "$tests"
    elif grep -q '^FAILED: ' "$log"; then
        echo "=== $name: the first failed build step (the whole log: $log)"
        sed -n '/^FAILED: /,$p' "$log" | head -n 80
    else
        echo "=== $name: the end of $log"
        tail -n 40 "$log"
    fi
}

# stages_summary TITLE: the stages' lines in order (those that never ran say so), then what
# each failed one printed. Fails when any stage failed or did not run.
stages_summary() {
    local name file failed=0
    echo
    echo "=== $1"
    for name in "${STAGES[@]}"; do
        file=$(stage_file "$name")
        if [[ -f "$STAGES_DIR/results/$file" ]]; then
            cat "$STAGES_DIR/results/$file"
            grep -q '^passed ' "$STAGES_DIR/results/$file" || failed=1
        else
            printf '%-12s %s\n' "not run" "$name"
            failed=1
        fi
    done
    for name in "${STAGES[@]}"; do
        file=$(stage_file "$name")
        [[ ! -s "$STAGES_DIR/failures/$file" ]] || { echo; cat "$STAGES_DIR/failures/$file"; }
    done
    return $((failed))
}
