#!/bin/bash
# Runs every command example of the README's host section (its sh blocks)
# and of the manual page's EXAMPLES, as written there, in a scratch folder
# that holds the files they name. Each must succeed (every stage of a
# pipeline), and the picture that --plot names must be there afterwards.
# play stands in for itself without a sound device: sox into nothing, with
# play's own reading of the type.
#   check_examples.sh TREMOLO_HOST README MANUAL_SOURCE EXAMPLES_DIR SCRATCH_DIR
set -euo pipefail
host=$1 readme=$2 manual=$3 examples=$4 scratch=$5

# The README's host section, its sh blocks, lines that run the host.
readme_examples() {
  awk '/^## / { section = ($0 == "## The reference host") } section && /^```/ { block = !block && ($0 == "```sh"); next }
       section && block && /tremolo-host/' "$readme"
}
# The manual's EXAMPLES, each .EX block's lines, roff's escapes undone and
# continued lines joined.
manual_examples() {
  awk '/^\.SH/ { section = ($0 == ".SH EXAMPLES") } section && /^\.EX/ { block = 1; next } /^\.EE/ { block = 0 }
       section && block' "$manual" |
    sed 's/\\-/-/g; s/\\e/\\/g' | sed -e ':joined' -e '/\\$/{N;s/\\\n *//;b joined' -e '}'
}

rm -rf "$scratch" && mkdir -p "$scratch/bin" "$scratch/run"
cat >"$scratch/bin/tremolo-host" <<WRAP
#!/bin/bash
exec "$host" "\$@"
WRAP
cat >"$scratch/bin/play" <<'WRAP'
#!/bin/bash
exec sox "$@" -n
WRAP
chmod +x "$scratch/bin/tremolo-host" "$scratch/bin/play"
cd "$scratch/run"
mkdir examples
for preset in presets.ini presets.reg presets.xml; do cp "$examples/$preset" . && cp "$preset" examples/; done
cp "$examples/test-signal.wav" in.wav
"$host" process -q in.wav in.flac

failed=0 count=0
while IFS= read -r example; do
  [[ -n $example ]] || continue
  count=$((count + 1))
  command=${example//build\/native\/bin\/tremolo-host/tremolo-host}
  command=${command//\/usr\/share\/doc\/tremolo-host\/examples/$examples}  # where the package puts them
  plot=$(grep -oE -- '--plot [^ ]+' <<<"$command" | cut -d' ' -f2 || true)
  [[ -z $plot ]] || rm -f "$plot"
  if ! output=$(PATH="$scratch/bin:$PATH" bash -o pipefail -c "$command" 2>&1 </dev/null); then
    echo "check_examples: failed: $example" >&2
    echo "$output" | sed 's/^/    /' >&2
    failed=1
  elif [[ -n $plot && ! -s $plot ]]; then
    echo "check_examples: $plot not written: $example" >&2
    failed=1
  fi
done < <(readme_examples; manual_examples)
[[ $count -gt 0 ]] || { echo "check_examples: no examples found" >&2; exit 1; }
[[ $failed == 0 ]] && echo "check_examples: all $count examples ran"
