#!/usr/bin/env bash
# Builds the document set of bench/thumbnails in the folder given (default
# build/bench-docs): the PDF manuals the system's packages install under
# /usr/share/doc (text-heavy, with embedded fonts), plus generated documents:
# long text set in the standard fonts, "scanned" pages that are one JPEG image
# each (some of them turned), pages that are one large lossless image each, and
# one long document of 3,000 pages (scripts/make-areas-bench-document.py).
# Nothing is downloaded. Needs mutool and pdftoppm
# (FOLVANE_BENCH_DEPS=1 scripts/install-deps.sh). Takes about half a minute.
set -euo pipefail

out=${1:-build/bench-docs}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1. Manuals of installed packages.
shopt -s nullglob
for f in /usr/share/doc/*/*.pdf /usr/share/doc/*/*.pdf.gz; do
    name=$(basename "$(dirname "$f")")-$(basename "$f" .gz)
    if [[ $f == *.gz ]]; then
        gzip -dc "$f" >"$out/$name"
    else
        cp "$f" "$out/$name"
    fi
    # Keep only what the renderer opens and counts.
    mutool info "$out/$name" >/dev/null 2>&1 || rm -f "$out/$name"
done

# 2. Text-heavy pages in the standard fonts: 60 pages of licence text, a
# different face per page, 10 pt on 12 pt lines.
text=/usr/share/common-licenses/GPL-3
[[ -r $text ]] || text=/etc/services
fonts=(Helvetica Times-Roman Courier Helvetica-Bold Times-Italic)
mapfile -t lines < <(sed -e 's/[\\()]/\\&/g' "$text" | cut -c1-95)
pages=()
for p in $(seq 0 59); do
    face=${fonts[$((p % ${#fonts[@]}))]}
    page="$work/text-$p.txt"
    {
        echo "%%MediaBox 0 0 612 792"
        echo "%%Font F1 $face"
        echo "BT /F1 10 Tf 12 TL 54 740 Td"
        for l in $(seq 0 59); do
            i=$(((p * 60 + l) % ${#lines[@]}))
            echo "(${lines[$i]}) '"
        done
        echo "ET"
    } >"$page"
    pages+=("$page")
done
mutool create -o "$out/generated-text.pdf" "${pages[@]}"

# 3. Scanned pages: page images of a manual (or of the text above), at 100
# dpi as JPEG, one per page; every fourth page turned.
source_pdf=$(ls "$out"/*valgrind*.pdf 2>/dev/null | head -n1 || true)
[[ -n $source_pdf ]] || source_pdf="$out/generated-text.pdf"
pdftoppm -jpeg -r 100 -f 1 -l 24 "$source_pdf" "$work/scan"
pages=()
n=0
for img in "$work"/scan-*.jpg; do
    page="$work/scan-$n.txt"
    {
        echo "%%MediaBox 0 0 612 792"
        [[ $((n % 4)) -eq 3 ]] && echo "%%Rotate 90"
        echo "%%Image Im0 $img"
        echo "q 612 0 0 792 0 0 cm /Im0 Do Q"
    } >"$page"
    pages+=("$page")
    n=$((n + 1))
done
mutool create -o "$out/generated-scanned.pdf" "${pages[@]}"

# 4. Image-heavy pages: page images at 200 dpi stored losslessly (Flate), so
# every thumbnail decodes a large image in full.
pdftoppm -png -r 200 -f 25 -l 64 "$source_pdf" "$work/photo"
pages=()
n=0
for img in "$work"/photo-*.png; do
    page="$work/photo-$n.txt"
    {
        echo "%%MediaBox 0 0 612 792"
        echo "%%Image Im0 $img"
        echo "q 612 0 0 792 0 0 cm /Im0 Do Q"
    } >"$page"
    pages+=("$page")
    n=$((n + 1))
done
mutool create -o "$out/generated-images.pdf" "${pages[@]}"

# 5. A long document: 3,000 short pages of text and a coloured band, so that
# the caches of one instance hold thousands of bitmaps. A folder of its own:
# the benchmark measures it apart from the set above.
python3 "$(dirname "$0")/make-areas-bench-document.py" "$out/long/generated-long.pdf" --pages 3000

ls -l "$out"
