# Waits on the windows of a program driven through X (xdotool), shared by the process tests:
# source it. Every wait is bounded, polled every tenth of a second.

# Waits up to $1 tenths of a second for a visible window whose name matches $2; prints its id.
wait_window() {
  local tenths=$1 pattern=$2 id
  for _ in $(seq 1 "$tenths"); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $1 tenths of a second for process $2 to end.
wait_exit() {
  local tenths=$1 pid=$2
  for _ in $(seq 1 "$tenths"); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $1 tenths of a second until no visible window's name matches $2.
wait_gone() {
  local tenths=$1 pattern=$2
  for _ in $(seq 1 "$tenths"); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
