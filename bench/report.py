#!/usr/bin/env python3
"""The benchmark report: rows gathered in one file, printed as one Markdown table.

  report.py json ROWS KEY LABEL FILE OURS [REFERENCE-NAME REFERENCE]
      adds a row from a Google Benchmark JSON file: the median of the benchmark whose name
      starts with OURS (or its mean time per iteration when it ran without repetitions), beside
      that of REFERENCE
  report.py ms FILE NAME
      prints that median (or mean) in ms
  report.py table ROWS
      prints the table: measure | reference | ours | ratio (ours / reference) | target; a row
      measured against its own floor (FLOORED) that comes out below it is printed as a fault

A row of ROWS is KEY, measure, reference name, reference value, our value, unit, separated by
tabs ("-" where there is no value; a measure of "-" takes the table's own label); the bench/run_*.sh scripts add theirs with row() of
bench/common.sh.
"""
import json
import math
import sys

# The rows in the order of the table, with their targets. A measure that did not run still
# gets its line, so a missing figure shows.
# Where the time to the first picture goes, from the program's start-up trace (VX_START_LOG).
START_PHASES = [
    ("load", "process start to main (libraries)"),
    ("connection", "connection to the X server"),
    ("settings", "settings and lock"),
    ("window", "window"),
    ("display", "display set-up"),
    ("list", "picture list"),
    ("decode", "first turn: decode, slots, drawing"),
    ("present", "first present"),
    ("screen", "present to screen"),
]


def start_rows(key, case):
    return [(f"{key}_{phase}", f"↳ {case}: {label}", "—") for phase, label in START_PHASES]


ROWS = [
    ("show_cpu", "CPU over the show (60 pictures, 5 s each), 1920 × 1080", "ratio ≤ 1.2"),
    ("show_cpu_2160", "CPU over the show (60 pictures, 5 s each), 3840 × 2160", "ratio ≤ 1.2"),
    ("show_feh", "CPU over the show vs feh, 1920 × 1080", "—"),
    ("hold_cpu", "CPU while holding a picture", "0.00 %"),
    ("wipe_1080", "CPU during a wipe, 1920 × 1080", "≤ 2.5 %"),
    ("wipe_2160", "CPU during a wipe, 3840 × 2160", "≤ 4 %"),
    ("fade_1080", "CPU during a cross-fade, 1920 × 1080", "≤ 12 %"),
    ("fade_2160", "CPU during a cross-fade, 3840 × 2160", "≤ 25 %"),
    ("idle_cpu", "CPU of the idle screen (no folder), 1920 × 1080, program + X server", "≤ 1 %"),
    ("idle_program", "CPU of the idle screen, the program alone", "—"),
    ("idle_server", "CPU of the idle screen, the X server alone", "—"),
    ("idle_writes", "Write calls of the idle screen (its X requests)", "—"),
    ("peak_rss", "Peak RSS over the 60 pictures, 1920 × 1080", "≤ 110 MB"),
    ("peak_rss_2160", "Peak RSS over the 60 pictures, 3840 × 2160", "ratio ≤ 1.5 (feh, same run)"),
    ("huge_bmp", "Peak RSS with one 8000 × 8000 24-bit BMP (classic frame)", "≤ idle + 270 MB"),
    ("caption_rss_plus", "Peak RSS, caption in LF_HEIGHT 1000, 3840 × 2160", "≤ default + 64 MB"),
    ("caption_rss_minus", "Peak RSS, caption in LF_HEIGHT −1000, 3840 × 2160", "≤ default + 64 MB"),
    ("caption_rss_turned", "Peak RSS, caption in LF_HEIGHT 1000, LF_ESCAPEMENT 450, 3840 × 2160",
     "≤ default + 64 MB"),
    ("caption_frame_plus", "Longest frame, caption in LF_HEIGHT 1000, 3840 × 2160", "≤ 100 ms"),
    ("caption_frame_minus", "Longest frame, caption in LF_HEIGHT −1000, 3840 × 2160", "≤ 100 ms"),
    ("caption_frame_turned",
     "Longest frame, caption in LF_HEIGHT 1000, LF_ESCAPEMENT 450, 3840 × 2160", "≤ 100 ms"),
    ("caption_sigterm", "SIGTERM to exit, the longest of the huge-font shows, 3840 × 2160",
     "≤ 1000 ms"),
    ("first_24mp", "Start to first picture, 6000 × 4000 JPEG first", "ratio ≤ 0.8 (feh, same run)"),
    *start_rows("first_24mp", "6000 × 4000 JPEG first"),
    ("first_tree", "Start to first picture, 20,000 files in 200 folders",
     "ratio ≤ 1.0 (feh, same run)"),
    *start_rows("first_tree", "20,000 files"),
    ("hold_5s", "Hold length at CHANGE_SECOND 5", "—"),
    ("load_djpeg", "Load of a 6000 × 4000 JPEG vs djpeg at the covering scale", "ratio ≤ 1.2"),
    ("scan_find", "Scan vs find", "—"),
    ("position_write", "Position write vs plain overwrite", "—"),
    ("heic_decode", "12 MP HEIC into its placement vs heif-convert (CPU)", "ratio ≤ 1.15"),
    ("webp_decode", "12 MP WebP into its placement vs dwebp -pam (CPU)", "ratio ≤ 1.0"),
    ("first_heic", "Start to first picture, 12 MP HEIC first", "≤ heif-convert + 150 ms"),
    ("mixed_cpu", "CPU over the mixed show, one cycle, vs its decode floor", "ratio ≤ 1.2"),
    ("mixed_rss", "Peak RSS over the mixed show of 60 pictures", "≤ 140 MB"),
    ("wine_show_cpu", "Windows build under Wine: CPU over the show (60 pictures, 5 s each), "
     "1920 × 1080, the .scr and the Wine server, vs the Linux build", "report only"),
    ("wine_first", "Windows build under Wine: start to first picture, 6000 × 4000 JPEG first, "
     "vs the Linux build", "report only"),
    ("music_wav", "Music start to first sample, WAV", "—"),
    ("music_midi", "Music start to first sample, MIDI", "—"),
    ("music_mp3", "Music start to first sample, MP3", "—"),
    ("music_ogg", "Music start to first sample, OGG Vorbis", "—"),
    ("music_flac", "Music start to first sample, FLAC", "—"),
    ("music_opus", "Music start to first sample, Opus", "—"),
    ("music_cd", "Music start to first sample, CD image", "—"),
]

# Rows whose reference is their own floor: a figure below it means the measure missed work.
FLOORED = {"show_cpu", "show_cpu_2160", "mixed_cpu"}

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def three_digits(value):
    """A figure with three significant digits and no exponent."""
    if value == 0:
        return "0"
    return f"{value:.{max(0, 2 - math.floor(math.log10(abs(value))))}f}"


def benchmark_ms(results, prefix):
    """Median (or mean per iteration) real time in ms of the benchmark named PREFIX..."""
    runs = [b for b in results["benchmarks"] if b["run_name"].startswith(prefix)]
    medians = [b for b in runs if b.get("aggregate_name") == "median"]
    chosen = medians or [b for b in runs if b["run_type"] == "iteration"]
    if not chosen:
        return None
    return sum(b["real_time"] * UNIT_MS[b["time_unit"]] for b in chosen) / len(chosen)


def add_from_json(rows_file, key, label, results_file, ours, ref_name="-", ref=None):
    try:
        with open(results_file) as f:
            results = json.load(f)
    except (OSError, ValueError):
        return
    ours_ms = benchmark_ms(results, ours)
    ref_ms = benchmark_ms(results, ref) if ref else None
    if ours_ms is None:
        return
    scale, unit = (1e3, "µs") if ours_ms < 1 else (1.0, "ms")
    ref_text = three_digits(ref_ms * scale) if ref_ms is not None else "-"
    with open(rows_file, "a") as f:
        f.write(f"{key}\t{label}\t{ref_name}\t{ref_text}\t{three_digits(ours_ms * scale)}\t{unit}\n")
    beside = f", {ref_name} {ref_text} {unit}" if ref_ms is not None else ""
    print(f"{label}: ours {three_digits(ours_ms * scale)} {unit}{beside}")


def table(rows_file):
    measured = {}
    try:
        with open(rows_file) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) == 6:
                    measured[fields[0]] = fields[1:]
    except OSError:
        pass
    print("| measure | reference | ours | ratio | target |")
    print("| --- | --- | --- | --- | --- |")
    for key, default_label, target in ROWS:
        if key not in measured:
            print(f"| {default_label} | — | not measured | — | {target} |")
            continue
        label, ref_name, ref, ours, unit = measured[key]
        if label == "-":
            label = default_label
        ref_value, ours_value = number(ref), number(ours)
        if ref_value is not None:
            reference = f"{ref_name}: {ref} {unit}"
        else:
            reference = ref_name if ref_name != "-" else "—"
        ratio = "—"
        if ref_value and ours_value is not None:
            ratio = f"{ours_value / ref_value:.2f}"
        if ours_value is None:
            print(f"| {label} | {reference} | not measured | — | {target} |")
            continue
        ours_cell = f"{ours} {unit}"
        if key in FLOORED and ref_value is not None and ours_value < ref_value:
            ours_cell = f"**fault: {ours} {unit} is below its floor**"
        print(f"| {label} | {reference} | {ours_cell} | {ratio} | {target} |")


def main(argv):
    if len(argv) >= 7 and argv[1] == "json":
        add_from_json(argv[2], argv[3], argv[4], argv[5], argv[6], *argv[7:9])
    elif len(argv) == 4 and argv[1] == "ms":
        with open(argv[2]) as f:
            print(benchmark_ms(json.load(f), argv[3]))
    elif len(argv) == 3 and argv[1] == "table":
        table(argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
