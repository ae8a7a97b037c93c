# Sourced by scripts that pin runs to CPUs. Sets `cpu_list` (a taskset list) and `cpus` (its CPUs, one by one)
# from VARKLE_CPUS, or from the CPUs this process may use; exits with status 2, naming the caller ($1), when the
# list is malformed or names a CPU this process may not use.
cpu_list=${VARKLE_CPUS:-$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)}
cpus=()
usable=0
if [[ $cpu_list =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]]; then
  IFS=, read -ra parts <<<"$cpu_list"
  for part in "${parts[@]}"; do mapfile -t -O "${#cpus[@]}" cpus < <(seq "${part%-*}" "${part#*-}"); done
  usable=${#cpus[@]}
  for cpu in "${cpus[@]}"; do taskset -c "$cpu" true 2>/dev/null || usable=0; done
fi
if [ "$usable" = 0 ]; then
  echo "$1: VARKLE_CPUS must list CPUs this process may use, such as 0-3,6: $cpu_list" >&2
  exit 2
fi
