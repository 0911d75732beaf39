# Sourced by the launcher checks. stop_process PID: ends a process this check started, even one
# it stopped with SIGSTOP, and reaps it; quiet when it has already ended.
stop_process() {
    kill -CONT "$1" 2>/dev/null || true
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
