"""Sets capture_bench's figures beside Pillow's from the same run and checks the targets; adds the
capture server's memory figures (memory.json), the /healthz load run (load.json), a new client's
wait while the connection cap is held (cap.json), the live preview stream's figures
(preview.json) and the machine's load average at the start and the end.

Usage: report.py DIRECTORY [--json] [--preview-only]
DIRECTORY holds ours_N.json (Google Benchmark's JSON output of capture_bench) and pillow_N.json
(the output of pillow_pipeline.py) for rounds N = 1, 2, ... that ran one after the other, so
that both sides of a round saw the same load on the machine. Figures are medians over the
rounds; each ratio is the median of its per-round values.
"""

import glob
import json
import os
import statistics
import sys

TARGETS = {
    "reply_vs_encode": ("<=", 1.15),
    "triangle_vs_pillow": ("<=", 0.5),
    "base64_member_vs_memcpy": ("<=", 3.0),
    "faults_per_capture": ("<=", 0.0),
    "pipeline_speedup_vs_pillow": (">=", 1.3),
    "capture_route_vs_encode_1080p": ("<=", 0.15),
    "capture_route_vs_encode_2160p": ("<=", 0.10),
    "capture_band_vs_encode_2160p": ("<=", 0.30),
    "capture_changing_vs_encode_2160p": ("<=", 0.85),
    "preview_still_vs_changing_2160p": ("<=", 0.1),
    "preview_vs_pillow": ("<=", 0.3),
}
# Figures from single runs (not ratios of rounds) with targets.
RUN_TARGETS = {
    "capture_peak_vs_frame": ("<=", 3.0),
    "healthz_vs_nginx": (">=", 1.0),
    "cap_held_new_client_ms_max": ("<=", 1000.0),
    "preview_fps_4k": (">=", 25.0),
}

ROWS = [
    ("reply_body_1080p_ms", "1920 x 1080 BGRA frame -> compact JSON reply body, q85"),
    ("reply_body_2160p_ms", "3840 x 2160 BGRA frame -> compact JSON reply body, q85"),
    ("our_encode_1080p_ms", "our encode_jpeg alone (strips at once), 1920 x 1080 q85"),
    ("our_encode_2160p_ms", "our encode_jpeg alone (strips at once), 3840 x 2160 q85"),
    ("encode_alone_1080p_ms", "libjpeg-turbo encode alone, 1920 x 1080 q85 4:4:4"),
    ("encode_alone_2160p_ms", "libjpeg-turbo encode alone, 3840 x 2160 q85 4:4:4"),
    ("triangle_downscale_ms", "triangle downscale 3840 x 2160 -> 1600 x 900"),
    ("base64_4mb_ms", "base64 of 3 MB into 4 MB of text"),
    ("reply_write_4mb_ms", "reply with a 4 MB base64 member written"),
    ("memcpy_4mb_ms", "memcpy of the 4 MB member"),
    ("faults_per_capture", "minor page faults per steady-state 1080p capture"),
    ("route_1080p_ms", "GET /capture-screen, 1920 x 1080 still, request to last byte"),
    ("route_2160p_ms", "GET /capture-screen, 3840 x 2160 still, request to last byte"),
    ("route_repainted_1080p_ms", "the same, 1920 x 1080 repainted (a new frame, same pixels)"),
    ("route_repainted_2160p_ms", "the same, 3840 x 2160 repainted (a new frame, same pixels)"),
    ("route_band_2160p_ms", "the same, 3840 x 2160, the moving band"),
    ("route_changing_2160p_ms", "the same, 3840 x 2160, every pixel changing"),
    ("preview_2160p_ms", "one live preview of 3840 x 2160 -> stream message, 1280 q60, band"),
    ("preview_gdi_2160p_ms", "the same by GDI and the triangle filter (Pillow: one way)"),
    ("preview_changing_2160p_ms", "the same by duplication, every pixel changing"),
    ("preview_still_2160p_ms", "the same by duplication, still (a refresher round)"),
    ("kept_whole_1080p_ms", "kept encoding, 1920 x 1080, every strip changed"),
    ("kept_still_1080p_ms", "kept encoding, 1920 x 1080, nothing changed"),
    ("kept_band_1080p_ms", "kept encoding, 1920 x 1080, the moving band"),
    ("kept_band_hint_1080p_ms", "kept encoding, 1920 x 1080, the moving band, rows hinted"),
    ("kept_whole_2160p_ms", "kept encoding, 3840 x 2160, every strip changed"),
    ("kept_still_2160p_ms", "kept encoding, 3840 x 2160, nothing changed"),
    ("kept_band_2160p_ms", "kept encoding, 3840 x 2160, the moving band"),
    ("kept_band_hint_2160p_ms", "kept encoding, 3840 x 2160, the moving band, rows hinted"),
    ("block_row_calls_2160p_ms", "3840 x 2160 block rows on one thread, a libjpeg call each"),
    ("block_rows_one_call_2160p_ms", "3840 x 2160 block rows on one thread, one call cut at markers"),
    ("our_jpeg_bytes_2160p", "JPEG bytes, 3840 x 2160, encode_jpeg"),
    ("kept_jpeg_bytes_2160p", "JPEG bytes, 3840 x 2160, kept encoding (restarts every 8 rows)"),
    ("kept_whole_faults_2160p", "minor page faults per kept encode, 3840 x 2160, all changed"),
    ("kept_band_faults_2160p", "minor page faults per kept encode, 3840 x 2160, moving band"),
    ("kept_band_strips_2160p", "strips compressed per moving-band encode, 3840 x 2160 (of 270)"),
    ("admission_check_ms", "who may connect: the check of one new connection"),
    ("healthz_new_connection_ms", "GET /healthz on a new connection, checked"),
    ("healthz_new_connection_unchecked_ms", "the same with the check turned off"),
    ("healthz_persistent_ms", "GET /healthz on a persistent connection (never checked)"),
]

BENCHMARKS = {
    "frame_to_reply_body/1920/1080/real_time": "reply_body_1080p_ms",
    "frame_to_reply_body/3840/2160/real_time": "reply_body_2160p_ms",
    "encode_jpeg_alone/1920/1080/process_time/real_time": "our_encode_1080p_ms",
    "encode_jpeg_alone/3840/2160/process_time/real_time": "our_encode_2160p_ms",
    "libjpeg_encode_alone/1920/1080/process_time/real_time": "encode_alone_1080p_ms",
    "libjpeg_encode_alone/3840/2160/process_time/real_time": "encode_alone_2160p_ms",
    "triangle_downscale/real_time": "triangle_downscale_ms",
    "base64_4mb/real_time": "base64_4mb_ms",
    "reply_write_4mb/real_time": "reply_write_4mb_ms",
    "memcpy_4mb/real_time": "memcpy_4mb_ms",
    "capture_route/1920/1080/0/real_time": "route_1080p_ms",
    "capture_route/3840/2160/0/real_time": "route_2160p_ms",
    "capture_route/1920/1080/3/real_time": "route_repainted_1080p_ms",
    "capture_route/3840/2160/3/real_time": "route_repainted_2160p_ms",
    "capture_route/3840/2160/1/real_time": "route_band_2160p_ms",
    "capture_route/3840/2160/4/real_time": "route_changing_2160p_ms",
    "preview_capture/3840/2160/1/real_time": "preview_2160p_ms",
    "preview_capture/3840/2160/2/real_time": "preview_gdi_2160p_ms",
    "preview_capture/3840/2160/4/real_time": "preview_changing_2160p_ms",
    "preview_capture/3840/2160/0/real_time": "preview_still_2160p_ms",
    "kept_encoding/1920/1080/0/process_time/real_time": "kept_whole_1080p_ms",
    "kept_encoding/1920/1080/1/process_time/real_time": "kept_still_1080p_ms",
    "kept_encoding/1920/1080/2/process_time/real_time": "kept_band_1080p_ms",
    "kept_encoding/1920/1080/3/process_time/real_time": "kept_band_hint_1080p_ms",
    "kept_encoding/3840/2160/0/process_time/real_time": "kept_whole_2160p_ms",
    "kept_encoding/3840/2160/1/process_time/real_time": "kept_still_2160p_ms",
    "kept_encoding/3840/2160/2/process_time/real_time": "kept_band_2160p_ms",
    "kept_encoding/3840/2160/3/process_time/real_time": "kept_band_hint_2160p_ms",
    "block_rows_one_thread/3840/2160/0/process_time/real_time": "block_row_calls_2160p_ms",
    "block_rows_one_thread/3840/2160/1/process_time/real_time": "block_rows_one_call_2160p_ms",
    "admission_check/real_time": "admission_check_ms",
    "healthz_new_connection/1/real_time": "healthz_new_connection_ms",
    "healthz_new_connection/0/real_time": "healthz_new_connection_unchecked_ms",
    "healthz_persistent/real_time": "healthz_persistent_ms",
}

# Counters of some runs, as figures of their own.
COUNTERS = {
    "reply_body_1080p_ms": {"faults_per_capture": "faults_per_capture", "jpeg_bytes": "jpeg_bytes_1080p"},
    "our_encode_2160p_ms": {"jpeg_bytes": "our_jpeg_bytes_2160p"},
    "kept_whole_2160p_ms": {"jpeg_bytes": "kept_jpeg_bytes_2160p", "faults_per_encode": "kept_whole_faults_2160p"},
    "kept_band_2160p_ms": {"faults_per_encode": "kept_band_faults_2160p",
                           "strips_compressed": "kept_band_strips_2160p"},
}

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def read_ours(path):
    with open(path) as file:
        report = json.load(file)
    figures = {}
    for run in report["benchmarks"]:
        name = run["run_name"] if run.get("run_type") == "aggregate" else run["name"]
        if run.get("aggregate_name", "median") != "median" or name not in BENCHMARKS:
            continue
        key = BENCHMARKS[name]
        figures[key] = run["real_time"] * UNIT_MS[run["time_unit"]]
        if "/process_time/" in name:
            figures[key.replace("_ms", "_cpu_ms")] = run["cpu_time"] * UNIT_MS[run["time_unit"]]
        for counter, figure in COUNTERS.get(key, {}).items():
            figures[figure] = run[counter]
    return figures


RATIOS = {
    "reply_vs_encode": lambda ours, pillow: ours["reply_body_1080p_ms"] / ours["encode_alone_1080p_ms"],
    "triangle_vs_pillow": lambda ours, pillow: ours["triangle_downscale_ms"] / pillow["triangle_downscale_ms"],
    "base64_member_vs_memcpy": lambda ours, pillow: ours["reply_write_4mb_ms"] / ours["memcpy_4mb_ms"],
    "faults_per_capture": lambda ours, pillow: ours["faults_per_capture"],
    "pipeline_speedup_vs_pillow": lambda ours, pillow: pillow["reply_body_1080p_ms"] / ours["reply_body_1080p_ms"],
    "capture_route_vs_encode_1080p": lambda ours, pillow: ours["route_1080p_ms"] / ours["encode_alone_1080p_ms"],
    "capture_route_vs_encode_2160p": lambda ours, pillow: ours["route_2160p_ms"] / ours["encode_alone_2160p_ms"],
    "capture_band_vs_encode_2160p": lambda ours, pillow: ours["route_band_2160p_ms"] / ours["encode_alone_2160p_ms"],
    "capture_changing_vs_encode_2160p":
        lambda ours, pillow: ours["route_changing_2160p_ms"] / ours["encode_alone_2160p_ms"],
    # The preview refresher's round on a still desktop beside a forced preview of a desktop whose
    # every pixel changed.
    "preview_still_vs_changing_2160p":
        lambda ours, pillow: ours["preview_still_2160p_ms"] / ours["preview_changing_2160p_ms"],
    # Our per-preview time is the time the server spends on one preview of a desktop that
    # changed, timed in process (capture_bench's preview_capture): the capture by duplication,
    # the scaling to 1280 wide, the JPEG, its base64, the fingerprint, storing and broadcasting,
    # and the stream message's text. Not 1000 / preview_fps_4k: the stream's pace is set by the
    # preview interval and the refresher's wake-ups, not by this work.
    "preview_vs_pillow": lambda ours, pillow: ours["preview_2160p_ms"] / pillow["preview_2160p_ms"],
}

# Figures beside the targets: what the reply adds to our own (parallel) encoder; the preview
# through GDI, scaled with the triangle filter as Pillow's resize is, beside Pillow's.
EXTRA_RATIOS = {
    "reply_vs_our_encode": lambda ours, pillow: ours["reply_body_1080p_ms"] / ours["our_encode_1080p_ms"],
    # GET /capture-screen when every capture brings a new frame of the same pixels (read and hashed).
    "capture_repainted_vs_encode_1080p":
        lambda ours, pillow: ours["route_repainted_1080p_ms"] / ours["encode_alone_1080p_ms"],
    "capture_repainted_vs_encode_2160p":
        lambda ours, pillow: ours["route_repainted_2160p_ms"] / ours["encode_alone_2160p_ms"],
    "preview_gdi_vs_pillow": lambda ours, pillow: ours["preview_gdi_2160p_ms"] / pillow["preview_2160p_ms"],
    # The kept encoding beside a single-thread libjpeg-turbo encode of the same picture and beside
    # our parallel encode_jpeg, time and size (a restart marker after every block row).
    "kept_whole_vs_encode_2160p": lambda ours, pillow: ours["kept_whole_2160p_ms"] / ours["encode_alone_2160p_ms"],
    "kept_whole_vs_our_encode_2160p":
        lambda ours, pillow: ours["kept_whole_2160p_ms"] / ours["our_encode_2160p_ms"],
    "kept_bytes_vs_our_bytes_2160p":
        lambda ours, pillow: ours["kept_jpeg_bytes_2160p"] / ours["our_jpeg_bytes_2160p"],
    "kept_still_vs_encode_1080p": lambda ours, pillow: ours["kept_still_1080p_ms"] / ours["encode_alone_1080p_ms"],
    "kept_still_vs_encode_2160p": lambda ours, pillow: ours["kept_still_2160p_ms"] / ours["encode_alone_2160p_ms"],
    "kept_band_vs_encode_1080p": lambda ours, pillow: ours["kept_band_1080p_ms"] / ours["encode_alone_1080p_ms"],
    "kept_band_vs_encode_2160p": lambda ours, pillow: ours["kept_band_2160p_ms"] / ours["encode_alone_2160p_ms"],
    "kept_band_hint_vs_encode_2160p":
        lambda ours, pillow: ours["kept_band_hint_2160p_ms"] / ours["encode_alone_2160p_ms"],
    # The same in CPU time of all threads: what the work costs, whatever the machine's load.
    "kept_whole_vs_our_encode_cpu_2160p":
        lambda ours, pillow: ours["kept_whole_2160p_cpu_ms"] / ours["our_encode_2160p_cpu_ms"],
    "kept_still_vs_encode_cpu_2160p":
        lambda ours, pillow: ours["kept_still_2160p_cpu_ms"] / ours["encode_alone_2160p_cpu_ms"],
    "kept_band_vs_encode_cpu_2160p":
        lambda ours, pillow: ours["kept_band_2160p_cpu_ms"] / ours["encode_alone_2160p_cpu_ms"],
    "block_row_calls_vs_one_call":
        lambda ours, pillow: ours["block_row_calls_2160p_ms"] / ours["block_rows_one_call_2160p_ms"],
}


def ratios(table, ours, pillow, partial):
    """The ratios of `table`. In a partial run (scripts/bench PREVIEW_ONLY measures a few figures)
    those whose figures are missing are left out; in a full run a missing figure is an error."""
    values = {}
    for name, ratio in table.items():
        try:
            values[name] = ratio(ours, pillow)
        except KeyError:
            if not partial:
                raise
    return values


def medians(rounds):
    return {key: statistics.median(r[key] for r in rounds) for key in rounds[0]}


def met(name, value):
    """Whether a figure meets its target; a figure that could not be taken (None) does not."""
    relation, limit = {**TARGETS, **RUN_TARGETS}[name]
    if value is None:
        return False
    return value <= limit if relation == "<=" else value >= limit


def number(value):
    return "-" if value is None else f"{value:.3f}" if value < 10 else f"{value:.1f}"


def print_table(ours, pillow, figures, extras, round_count):
    print(f"{'median time in ms per run, ' + str(round_count) + ' rounds':<58}{'ours':>10}{'Pillow':>10}")
    for key, label in ROWS:
        print(f"  {label:<56}{number(ours.get(key)):>10}{number(pillow.get(key)):>10}")
    print(f"\n{'ratio (median of the rounds)':<38}{'value':>10}{'target':>12}  met")
    for name, value in figures.items():
        relation, limit = TARGETS[name]
        print(f"  {name:<36}{value:>10.3f}{relation + ' ' + str(limit):>12}  {'yes' if met(name, value) else 'NO'}")
    for name, value in extras.items():
        print(f"  {name:<36}{value:>10.3f}")


def print_load(load):
    print(f"\n{'GET /healthz, 50 connections, ' + str(load['healthz_rounds']) + ' rounds':<34}"
          f"{'req/s':>12}{'p99 ms':>10}{'CPU us/req':>12}")
    for name, key in (("ours", "healthz_ours"), ("nginx, one worker", "healthz_nginx")):
        row = load[key]
        print(f"  {name:<32}{row['requests_per_second']:>12.0f}{row['p99_ms']:>10.2f}"
              f"{row['cpu_us_per_request']:>12.1f}")
    during = load.get("healthz_during_screenshots")
    if during:
        print(f"  {'ours, while a client loops screenshots':<32}{during['requests_per_second']:>12.0f}"
              f"{during['p99_ms']:>10.2f}  ({during['screenshots_per_second']:.1f} screenshots/s)")


def print_cap(cap):
    print(f"\n{'a new client for /healthz, ' + str(cap['cap_held_connections']) + ' connections held':<58}{'ms':>10}")
    print(f"  {'answered of ' + str(cap['cap_held_newcomers']) + ' newcomers':<56}{cap['cap_held_answered']:>10}")
    for key, label in (("cap_held_new_client_ms_median", "connect to last byte, median"),
                       ("cap_held_new_client_ms_max", "connect to last byte, longest")):
        print(f"  {label:<56}{number(cap[key]):>10}")


def print_preview(preview):
    print(f"\n{'GET /preview-stream, 3840 x 2160 changing at every capture, interval 40':<58}"
          f"{'dupl.':>10}{'GDI':>10}")
    rows = (("fps_4k", "previews per second (1000 / median period)", "{:.2f}"),
            ("mean_fps_4k", "previews per second, mean over the window", "{:.2f}"),
            ("latency_ms_4k_median", "capture to message, median ms", "{:.1f}"),
            ("latency_ms_4k_p99", "capture to message, p99 ms", "{:.1f}"),
            ("period_ms_4k_median", "between capture starts, median ms", "{:.1f}"),
            ("messages_4k", f"previews in {preview['preview_seconds']:g} s", "{:.0f}"),
            ("lost_4k", "previews lost (sequence gaps)", "{:.0f}"))
    for key, label, form in rows:
        print(f"  {label:<56}{form.format(preview['preview_' + key]):>10}{form.format(preview['preview_gdi_' + key]):>10}")


def print_memory(memory):
    print(f"\ncapture server, 3840 x 2160 desktop ({memory['memory_frame_mb']:.1f} MiB frame){'MiB':>10}")
    for key, label in (("memory_idle_rss_mb", "resident when idle"),
                       ("memory_first_capture_peak_above_idle_mb", "peak of the first capture above idle"),
                       ("memory_rss_after_first_mb", "resident after the first capture"),
                       ("memory_rss_highest_mb", f"highest over {memory['memory_captures']} captures"),
                       ("memory_rss_after_all_mb", f"resident after {memory['memory_captures']} captures"),
                       ("memory_growth_after_first_mb", "growth after the first capture")):
        print(f"  {label:<56}{memory[key]:>10.1f}")


def read_json(directory, name):
    path = os.path.join(directory, name)
    if not os.path.exists(path):
        return {}
    with open(path) as file:
        return json.load(file)


def read_text(directory, name):
    path = os.path.join(directory, name)
    return open(path).read().strip() if os.path.exists(path) else None


def main():
    directory = sys.argv[1]
    ours_rounds, pillow_rounds = [], []
    for path in sorted(glob.glob(os.path.join(directory, "ours_*.json"))):
        ours_rounds.append(read_ours(path))
        with open(path.replace("ours_", "pillow_")) as file:
            pillow_rounds.append(json.load(file))
    ours, pillow = medians(ours_rounds), medians(pillow_rounds)
    partial = "--preview-only" in sys.argv[2:]
    figures = medians([ratios(RATIOS, o, p, partial) for o, p in zip(ours_rounds, pillow_rounds)])
    extras = medians([ratios(EXTRA_RATIOS, o, p, partial) for o, p in zip(ours_rounds, pillow_rounds)])
    load = read_json(directory, "load.json")
    memory = read_json(directory, "memory.json")
    cap = read_json(directory, "cap.json")
    preview = read_json(directory, "preview.json")
    conditions = {"load_average_start": read_text(directory, "load_average_start"),
                  "load_average_end": read_text(directory, "load_average_end")}
    run_figures = {name: value for name, value in {**memory, **load, **cap, **preview}.items()
                   if name in RUN_TARGETS}
    if "--json" in sys.argv[2:]:
        report = {"rounds": len(ours_rounds), "ours": ours, "pillow": pillow, **figures, **extras, **load,
                  **memory, **cap, **preview, **conditions,
                  "targets_met": {name: met(name, value) for name, value in {**figures, **run_figures}.items()}}
        print(json.dumps(report, indent=2, sort_keys=True))
    else:
        print_table(ours, pillow, figures, extras, len(ours_rounds))
        if memory:
            print_memory(memory)
        if load:
            print_load(load)
        if cap:
            print_cap(cap)
        if preview:
            print_preview(preview)
        for name, value in run_figures.items():
            relation, limit = RUN_TARGETS[name]
            print(f"  {name:<32}{number(value):>10}{relation + ' ' + str(limit):>12}  {'yes' if met(name, value) else 'NO'}")
        print(f"\nload average (1, 5, 15 min): {conditions['load_average_start']} at the start, "
              f"{conditions['load_average_end']} at the end")


if __name__ == "__main__":
    main()
