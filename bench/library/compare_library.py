#!/usr/bin/env python3
"""Our audio library's command-line player (kalvena-stream) against mpv and ffplay on the
loopback icecast MP3 stream, side by side in one run, with the measurement harness of
bench/players: launch to the first audible sample at the null sink, CPU seconds per minute of
playback, peak memory. Prints Markdown tables for the README. Not a test.

    bench/library/compare_library.py [--reps 5] [--seconds 60] [--build-dir DIR] [--json FILE]

Installs mpv and ffmpeg when missing (apt-get install -y) and builds kalvena-stream in its own
build folder (build-bench-library by default).
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "players"))
import playerbench as pb  # noqa: E402


def install_others():
    missing = [p for p in ("mpv", "ffmpeg") if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True,
        text=True).stdout != "install ok installed"]
    if missing:
        sudo = [] if os.getuid() == 0 else ["sudo"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["apt-get", "update", "-q"], check=True, env=env)
        subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "--no-install-recommends",
                               *missing], check=True, env=env)


def build(build_dir):
    subprocess.run([os.path.join(pb.REPO, "scripts", "install-deps.sh")], check=True)
    subprocess.run(["cmake", "-S", pb.REPO, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DKALVENA_BUILD_BENCH=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j2", "--target", "kalvena-stream"],
                   check=True)
    return os.path.join(build_dir, "tests", "audio", "kalvena-stream")


def goals(summary, me):
    """The issues' goals: first sound no later than the best other, CPU within 1.2x of
    ffplay's, memory below both, the sound server working no harder for us than for mpv."""
    mine = summary[me]
    others = [row for name, row in summary.items() if name != me]

    def best(key):
        return min((row[key] for row in others if row[key] is not None), default=None)

    checks = [  # title, key, reference, limit, whether the limit itself fails
        ("first sound no later than the best other", "first_sound", best("first_sound"), 1.0,
         False),
        ("CPU within 1.2× of ffplay's", "cpu_per_min",
         summary.get("ffplay", {}).get("cpu_per_min"), 1.2, False),
        ("peak memory below both", "peak_rss_mb", best("peak_rss_mb"), 1.0, True),
        ("sound server's CPU no higher than for mpv", "cpu_sound_server",
         summary.get("mpv", {}).get("cpu_sound_server"), 1.0, False),
    ]
    # Compared as the table shows them: CPU is counted in clock ticks, and two medians of the
    # same count of ticks differ only by the length of their spans.
    shown = {"first_sound": 3, "cpu_per_min": 2, "peak_rss_mb": 0, "cpu_sound_server": 2}
    rows = ["| goal | ratio | limit | |", "|---|---:|---:|---|"]
    for title, key, reference, limit, strict in checks:
        if mine[key] is None or not reference:
            rows.append(f"| {title} | — | {limit:g}× | not measured |")
            continue
        ratio = round(mine[key], shown[key]) / round(reference, shown[key])
        met = ratio < limit if strict else ratio <= limit
        rows.append(f"| {title} | {ratio:.2f}× | {limit:g}× | {'met' if met else 'not met'} |")
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--build-dir", default=os.path.join(pb.REPO, "build-bench-library"))
    parser.add_argument("--json", help="also write every launch's figures here")
    args = parser.parse_args()

    install_others()
    program = build(os.path.abspath(args.build_dir))
    players = [pb.Player("kalvena-stream", [program, "{url}"]),
               pb.Player("mpv", ["mpv", "--no-video", "{url}"]),
               pb.Player("ffplay", ["ffplay", "-nodisp", "{url}"])]
    with pb.Session(need_display=False) as s:
        results = pb.run(s.bench, players, args.reps, args.seconds)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    summary = pb.medians(results, players)
    print(pb.table(summary))
    print()
    print(goals(summary, "kalvena-stream"))


if __name__ == "__main__":
    main()
