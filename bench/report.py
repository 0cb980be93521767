"""Sets capture_bench's figures beside Pillow's from the same run and checks the targets.

Usage: report.py OURS_JSON PILLOW_JSON [--json]
OURS_JSON is Google Benchmark's JSON output of capture_bench with repetitions (medians are
used); PILLOW_JSON is the output of pillow_pipeline.py.
"""

import json
import sys

TARGETS = {
    "reply_vs_encode": ("<=", 1.15),
    "triangle_vs_pillow": ("<=", 0.5),
    "base64_member_vs_memcpy": ("<=", 3.0),
    "faults_per_capture": ("<=", 0.0),
    "pipeline_speedup_vs_pillow": (">=", 1.3),
}

ROWS = [
    ("reply_body_1080p_ms", "1920 x 1080 BGRA frame -> compact JSON reply body, q85"),
    ("reply_body_2160p_ms", "3840 x 2160 BGRA frame -> compact JSON reply body, q85"),
    ("encode_alone_1080p_ms", "libjpeg-turbo encode alone, 1920 x 1080 q85 4:4:4"),
    ("encode_alone_2160p_ms", "libjpeg-turbo encode alone, 3840 x 2160 q85 4:4:4"),
    ("triangle_downscale_ms", "triangle downscale 3840 x 2160 -> 1600 x 900"),
    ("base64_4mb_ms", "base64 of 3 MB into 4 MB of text"),
    ("reply_write_4mb_ms", "reply with a 4 MB base64 member written"),
    ("memcpy_4mb_ms", "memcpy of the 4 MB member"),
    ("faults_per_capture", "minor page faults per steady-state 1080p capture"),
]

BENCHMARKS = {
    "frame_to_reply_body/1920/1080/real_time": "reply_body_1080p_ms",
    "frame_to_reply_body/3840/2160/real_time": "reply_body_2160p_ms",
    "libjpeg_encode_alone/1920/1080/real_time": "encode_alone_1080p_ms",
    "libjpeg_encode_alone/3840/2160/real_time": "encode_alone_2160p_ms",
    "triangle_downscale/real_time": "triangle_downscale_ms",
    "base64_4mb/real_time": "base64_4mb_ms",
    "reply_write_4mb/real_time": "reply_write_4mb_ms",
    "memcpy_4mb/real_time": "memcpy_4mb_ms",
}

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def read_ours(path):
    with open(path) as file:
        report = json.load(file)
    figures = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") != "median" or run["run_name"] not in BENCHMARKS:
            continue
        key = BENCHMARKS[run["run_name"]]
        figures[key] = run["real_time"] * UNIT_MS[run["time_unit"]]
        if key == "reply_body_1080p_ms":
            figures["faults_per_capture"] = run["faults_per_capture"]
            figures["jpeg_bytes_1080p"] = run["jpeg_bytes"]
    return figures


def ratios(ours, pillow):
    return {
        "reply_vs_encode": ours["reply_body_1080p_ms"] / ours["encode_alone_1080p_ms"],
        "triangle_vs_pillow": ours["triangle_downscale_ms"] / pillow["triangle_downscale_ms"],
        "base64_member_vs_memcpy": ours["reply_write_4mb_ms"] / ours["memcpy_4mb_ms"],
        "faults_per_capture": ours["faults_per_capture"],
        "pipeline_speedup_vs_pillow": pillow["reply_body_1080p_ms"] / ours["reply_body_1080p_ms"],
    }


def met(name, value):
    relation, limit = TARGETS[name]
    return value <= limit if relation == "<=" else value >= limit


def number(value):
    return "-" if value is None else f"{value:.3f}" if value < 10 else f"{value:.1f}"


def print_table(ours, pillow, figures):
    print(f"{'median time in ms per run':<58}{'ours':>10}{'Pillow':>10}")
    for key, label in ROWS:
        print(f"  {label:<56}{number(ours.get(key)):>10}{number(pillow.get(key)):>10}")
    print(f"\n{'ratio (same run)':<34}{'value':>10}{'target':>12}  met")
    for name, value in figures.items():
        relation, limit = TARGETS[name]
        print(f"  {name:<32}{value:>10.3f}{relation + ' ' + str(limit):>12}  {'yes' if met(name, value) else 'NO'}")


def main():
    ours = read_ours(sys.argv[1])
    with open(sys.argv[2]) as file:
        pillow = json.load(file)
    figures = ratios(ours, pillow)
    if "--json" in sys.argv[3:]:
        report = {"ours": ours, "pillow": pillow, **figures,
                  "targets_met": {name: met(name, value) for name, value in figures.items()}}
        print(json.dumps(report, indent=2, sort_keys=True))
    else:
        print_table(ours, pillow, figures)


if __name__ == "__main__":
    main()
