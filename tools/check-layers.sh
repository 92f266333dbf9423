#!/usr/bin/env bash
# The folders depend one way, as their CMakeLists declare: a folder's code includes headers of
# its own folder and of the libraries it links (directly or through them), nothing else.
# Lists every include that breaks this and fails.
#
# The dependencies are read from the `zelto_library(<folder> DEPS zelto_<folder>...)` calls of
# the library folders and from the zelto_* libraries the shell links.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A deps=()
libraries=()

# The words of a CMakeLists without comments, on one line.
words() { sed 's/#.*//' "$1" | tr '\n()' '   '; }

for cmake in */CMakeLists.txt; do
  folder=${cmake%/CMakeLists.txt}
  read -r -a w <<<"$(words "$cmake")"
  for ((i = 0; i < ${#w[@]}; i++)); do
    [ "${w[i]}" = zelto_library ] && [ "${w[i + 1]:-}" = "$folder" ] || continue
    libraries+=("$folder")
    list=""
    in_deps=0
    for ((j = i + 2; j < ${#w[@]}; j++)); do
      case "${w[j]}" in
        DEPS) in_deps=1 ;;
        LIBS | EXCLUDE | zelto_library) in_deps=0 ;;
        zelto_*) [ "$in_deps" = 1 ] && list+=" ${w[j]#zelto_}" ;;
      esac
      [ "${w[j]}" = zelto_library ] && break
    done
    deps[$folder]=$list
  done
done
if [ ${#libraries[@]} -eq 0 ]; then
  echo "layers: no zelto_library() call found" >&2
  exit 1
fi
# The shell: the zelto_* libraries its executable links (zelto_platform_desktop is platform's).
read -r -a w <<<"$(words shell/CMakeLists.txt)"
list=""
for word in "${w[@]}"; do
  case "$word" in
    zelto_platform_desktop) list+=" platform" ;;
    zelto_*) list+=" ${word#zelto_}" ;;
  esac
done
deps[shell]=$list

is_library() {
  local l
  for l in "${libraries[@]}"; do [ "$l" = "$1" ] && return 0; done
  return 1
}

# Every folder a folder may include: itself and its dependencies, followed through.
declare -A reach=()
reachable() {
  local folder=$1 seen=" $1 " todo=(${deps[$1]:-}) next
  while [ ${#todo[@]} -gt 0 ]; do
    next=${todo[0]}
    todo=("${todo[@]:1}")
    case "$seen" in *" $next "*) continue ;; esac
    if [ "$next" != shell ] && ! is_library "$next"; then
      echo "layers: $folder declares zelto_$next, which is no folder library" >&2
      exit 1
    fi
    seen+="$next "
    todo+=(${deps[$next]:-})
  done
  reach[$folder]=$seen
}

status=0
checked=0
for folder in "${libraries[@]}" shell; do
  reachable "$folder"
  # Includes of a folder of this tree ("lobby/X.h", "tests/support/Y.h"), not of a library's
  # own headers that sit in quotes ("rapidjson/document.h").
  while IFS=: read -r file line target; do
    top=${target%%/*}
    [ -d "$top" ] || continue
    checked=$((checked + 1))
    case "${reach[$folder]}" in *" $top "*) continue ;; esac
    echo "layers: $file:$line includes $target, but $folder does not depend on $top" >&2
    status=1
  done < <(git ls-files --cached --others --exclude-standard "$folder/*.cpp" "$folder/*.h" |
    xargs -r grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/[^"]+"' |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]+"/:/; s/"$//')
done
if [ $status -ne 0 ]; then
  echo "layers: declare the dependency in the folder's CMakeLists.txt or move the shared code down" >&2
  exit 1
fi
echo "layers: $checked includes of ${#libraries[@]} libraries and the shell follow the declared dependencies"
