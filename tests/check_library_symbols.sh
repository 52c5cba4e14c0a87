#!/bin/bash
# The library exports exactly the names of the export list; on Windows it also
# imports from system libraries only (the C and C++ runtimes linked in).
# usage: check_library_symbols.sh portable|win32 LIBRARY EXPORT_LIST
set -euo pipefail
platform=$1 library=$2 list=$3

expected=$(grep -E '^[A-Za-z_][A-Za-z0-9_]*$' "$list" | sort)
case $platform in
  portable)
    exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort) ;;
  win32)
    dump=$(i686-w64-mingw32-objdump -p "$library")
    # Names follow the "[Ordinal/Name Pointer] Table" line of the export section.
    exported=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[ *[0-9]+\]/ {print $NF; next} on {on=0}' <<<"$dump" | sort)
    imported=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$dump" | sort -u)
    allowed='^(kernel32|user32|gdi32|comctl32|advapi32|shell32|shlwapi|ole32|msvcrt)\.dll$'
    unexpected=$(grep -Ev "$allowed" <<<"$imported" || true)
    if [[ -n $unexpected ]]; then
      echo "imports a non-system library: $unexpected"; exit 1
    fi
    echo "imports: $(tr '\n' ' ' <<<"$imported")" ;;
  *) echo "unknown platform $platform"; exit 2 ;;
esac

if [[ "$exported" != "$expected" ]]; then
  echo "exports differ from $list:"
  diff <(echo "$expected") <(echo "$exported") || true
  exit 1
fi
echo "exports: $(tr '\n' ' ' <<<"$exported")"
