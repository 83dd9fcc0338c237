#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a floor above its own or from another task
# folder. The floors, bottom up:
#   platform <- core <- task folders (users, book, banks, query, maintenance) <- app <- main.cpp
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

floor_of() {
    case "$1" in
        platform) echo 0 ;;
        core) echo 1 ;;
        users | book | banks | query | maintenance) echo 2 ;;
        app) echo 3 ;;
        .) echo 4 ;; # main.cpp
        *) echo -1 ;;
    esac
}

bad=0
while IFS= read -r -d '' file; do
    from=$(dirname "$file" | cut -d/ -f2)
    [ "$from" = "" ] && from=.
    from_floor=$(floor_of "$from")
    if [ "$from_floor" -lt 0 ]; then
        echo "$file: a folder outside the floors ($from)"
        bad=1
        continue
    fi
    while IFS=: read -r line to; do
        [ -n "$to" ] || continue
        to_floor=$(floor_of "$to")
        if [ "$to_floor" -lt 0 ]; then
            echo "$file:$line includes from an unknown folder $to/"
            bad=1
        elif [ "$to" != "$from" ] && [ "$to_floor" -ge "$from_floor" ]; then
            echo "$file:$line includes $to/, which is not a floor below $from/"
            bad=1
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$file" |
             sed -E 's@^([0-9]+):.*"([a-z_]+)/.*@\1:\2@')
done < <(find . \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
exit "$bad"
