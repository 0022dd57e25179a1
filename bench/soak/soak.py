#!/usr/bin/env python3
"""The long soak (not run by CI): the installed program under Xvfb plays one of two loopback
MP3 stations whose titles change every 5 s, is switched to the other station every minute
by a double click on its row in the real window (xdotool), and is asked for a recording
every ten minutes. Samples the resident memory and CPU of its process tree every 10 s,
watches the titles it publishes over MPRIS and the sound at the null sink, and reports
memory growth, CPU, titles missed, switches that did not happen and silences.

    bench/soak/soak.py [--minutes 60] [--build-dir DIR] [--out DIR]

Writes samples.csv, events.log and summary.md to the output folder (soak-<time> under the
temporary folder by default) and prints the summary.
"""
import argparse
import base64
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "players"))
import playerbench as pb  # noqa: E402
import compare_players as cp  # noqa: E402

SOURCES = """
import sys, threading
sys.path.insert(0, sys.argv[1])
import icecast_source as s
port, password, media = int(sys.argv[2]), sys.argv[3], sys.argv[4]
frames = s.load(media, s.mp3_frames)
for station in sys.argv[5:]:
    name, mount = station.split("=", 1)
    threading.Thread(target=s.source, daemon=True,
                     args=(port, password, mount, "audio/mpeg", name, 128, frames, 44100)).start()
threading.Event().wait()
"""

STATIONS = [("Stacja A", "/soak-a.mp3", "A"), ("Stacja B", "/soak-b.mp3", "B")]
TITLE = "Soak {tag} {n} – zażółć gęślą jaźń"
TITLE_RE = re.compile(r"Soak ([AB]) (\d+) – ")
# The list view's rows under the window's upper-left corner, as laid out on Xvfb with the
# default fonts: the group's header first, then its stations. Every switch is checked
# against the titles that follow it, so a layout change shows up as failed switches.
ROW_X, ROW0_Y, ROW_HEIGHT = 40, 187, 18
# The record button, on the same layout.
REC_X, REC_Y = 121, 71
RECORD_SECONDS = 30.0
# A title is expected when it was set well inside a listening period: the stream reaches a
# listener about 4 s late, plus the player's own buffer.
EXPECT_AFTER_SWITCH, EXPECT_BEFORE_SWITCH = 3.0, 12.0
WARM_UP = 120.0  # memory growth is fitted from here on


class Log:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8")
        self.t0 = time.monotonic()
        self.lock = threading.Lock()

    def __call__(self, text):
        line = f"{time.monotonic() - self.t0:8.1f}  {text}"
        with self.lock:
            self.file.write(line + "\n")
            self.file.flush()
        print(line, flush=True)


class Titles(threading.Thread):
    """Sets each soak mount's title every `period` s; remembers when each was set."""

    def __init__(self, base_url, password, period):
        super().__init__(daemon=True)
        self.base_url, self.period = base_url, period
        self.auth = base64.b64encode(f"admin:{password}".encode()).decode()
        self.sent = []  # (monotonic time, tag, n, text)
        self.failures = 0
        self.start()

    def run(self):
        n = 0
        next_at = time.monotonic()
        while True:
            n += 1
            for _, mount, tag in STATIONS:
                text = TITLE.format(tag=tag, n=n)
                query = urllib.parse.urlencode({"mount": mount, "mode": "updinfo", "song": text,
                                                "charset": "UTF-8"})
                request = urllib.request.Request(
                    f"{self.base_url}/admin/metadata?{query}",
                    headers={"Authorization": f"Basic {self.auth}"})
                try:
                    urllib.request.urlopen(request, timeout=5).read()
                    self.sent.append((time.monotonic(), tag, n, text))
                except OSError:
                    self.failures += 1
            next_at += self.period
            time.sleep(max(0.0, next_at - time.monotonic()))


class MprisTitles(threading.Thread):
    """dbus-monitor on the private session bus: every title the player publishes."""

    def __init__(self, address):
        super().__init__(daemon=True)
        self.proc = subprocess.Popen(
            ["dbus-monitor", "--address", address,
             "type='signal',interface='org.freedesktop.DBus.Properties',"
             "member='PropertiesChanged',path='/org/mpris/MediaPlayer2'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.seen = {}  # (tag, n) -> (first monotonic time, text as published)
        self.start()

    def run(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").strip()
            m = TITLE_RE.search(line)
            if m and line.startswith(("string", "variant")):
                text = line[line.index('"') + 1:line.rindex('"')]
                self.seen.setdefault((m.group(1), int(m.group(2))), (time.monotonic(), text))

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def tree_rss_mb(pid):
    return pb.status_kib(pb.tree(pid), "VmRSS") / 1024


def servers_alive(fixtures, feeder):
    def group_alive(pid):
        try:
            os.killpg(pid, 0)
            return True
        except ProcessLookupError:
            return False
    return [("icecast", group_alive(fixtures.leader("icecast"))),
            ("the stations' sources", feeder.poll() is None)]


def window_origin(display, env):
    wid = pb.find_viewable_window(display, re.compile(r'"Velmoor Kalvena \['), env)
    if not wid:
        return None
    info = subprocess.run(["xwininfo", "-display", display, "-id", wid], env=env,
                          capture_output=True, text=True).stdout
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    return x, y


def double_click_row(display, env, row):
    origin = window_origin(display, env)
    if origin is None:
        return False
    x, y = origin[0] + ROW_X, origin[1] + ROW0_Y + row * ROW_HEIGHT
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2",
                    "--delay", "80", "1"], env=dict(env, DISPLAY=display), check=True)
    return True


def click_record(display, env):
    origin = window_origin(display, env)
    if origin is None:
        return False
    subprocess.run(["xdotool", "mousemove", str(origin[0] + REC_X), str(origin[1] + REC_Y),
                    "click", "1"], env=dict(env, DISPLAY=display), check=True)
    return True


def dismiss_box(display, env, title, timeout=10):
    """Presses Enter in the message box with this title; False when none showed."""
    end = time.monotonic() + timeout
    xenv = dict(env, DISPLAY=display)
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               env=xenv, capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowfocus", "--sync", found[0], "key", "Return"],
                           env=xenv, capture_output=True)
            return True
        time.sleep(0.2)
    return False


def screenshot(display, env, path):
    """The whole screen, to see afterwards what a click met."""
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-i", display,
                    "-frames:v", "1", path], env=dict(env, DISPLAY=display), capture_output=True)


def recordings_in(home):
    found = []
    for root, _, files in os.walk(home):
        found += [os.path.join(root, f) for f in files
                  if f.startswith("Nagranie z Kalvena") and f.endswith(".mp3")]
    return set(found)


def mp3_seconds(path):
    """The length ffprobe reads from the MP3's own frames, or None when it cannot."""
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                          "-of", "csv=p=0", path], capture_output=True, text=True)
    try:
        return float(out.stdout.strip())
    except ValueError:
        return None


def slope_mb_per_hour(samples):
    """Least-squares slope of RSS over time."""
    if len(samples) < 3:
        return None
    ts = [t for t, _ in samples]
    ms = [m for _, m in samples]
    mt, mm = statistics.fmean(ts), statistics.fmean(ms)
    den = sum((t - mt) ** 2 for t in ts)
    return sum((t - mt) * (m - mm) for t, m in zip(ts, ms)) / den * 3600 if den else None


def analyse(args, start, end, samples, switches, titles, mpris, monitor, exit_info, log,
            recordings):
    # Listening periods: which station plays from when to when.
    periods = []
    current, since = "A", start
    for t, tag, ok in switches:
        if ok:
            periods.append((current, since, t))
            current, since = tag, t
    periods.append((current, since, end))
    expected = [(tag, n, text, t) for t, tag, n, text in titles.sent
                if any(p_tag == tag and p_from + EXPECT_AFTER_SWITCH <= t <= p_to -
                       EXPECT_BEFORE_SWITCH for p_tag, p_from, p_to in periods)]
    missed = [(tag, n) for tag, n, _, _ in expected if (tag, n) not in mpris.seen]
    mangled = [(key, text) for key, (_, text) in mpris.seen.items()
               if text != TITLE.format(tag=key[0], n=key[1])]
    sent_at = {(tag, n): t for t, tag, n, _ in titles.sent}
    delays = [mpris.seen[(tag, n)][0] - sent_at[(tag, n)] for tag, n, _, _ in expected
              if (tag, n) in mpris.seen]

    # Silences: half-second blocks without sound, away from the switches.
    switch_times = [start] + [t for t, _, _ in switches]
    gaps = [t for t in monitor.silent_at
            if not any(0 <= t - s <= 15 for s in switch_times)]
    after_switch = [t for t in monitor.silent_at if any(0 <= t - s <= 15 for s in switch_times)]

    steady = [(t - start, m) for t, m, _ in samples if t - start >= WARM_UP]
    cpu_total = samples[-1][2] - samples[0][2] if len(samples) > 1 else 0
    minutes = (samples[-1][0] - samples[0][0]) / 60 if len(samples) > 1 else 0
    growth = slope_mb_per_hour(steady)
    rss = [m for _, m, _ in samples]
    ok_switches = sum(1 for _, _, ok in switches if ok)
    load = [float(x) for x in exit_info.pop("loads")]
    lengths = ", ".join("unreadable" if r["s"] is None else f"{r['s']:.1f} s" for r in recordings)
    lines = [
        f"Soak of {(end - start) / 60:.1f} minutes, {datetime.datetime.now():%Y-%m-%d %H:%M}, "
        f"Kalvena built from {exit_info['built_from']}, "
        f"load average {min(load):.1f}–{max(load):.1f} (median {statistics.median(load):.1f})",
        "",
        "| measure | figure |",
        "|---|---|",
        f"| resident memory (process tree) | {rss[0]:.1f} MB at the first sample, "
        f"{steady[0][1] if steady else float('nan'):.1f} MB after {WARM_UP / 60:.0f} min, "
        f"{rss[-1]:.1f} MB at the end, {max(rss):.1f} MB at most |",
        "| memory growth after the warm-up (least-squares slope) | " +
        ("—" if growth is None else f"{growth:+.2f} MB per hour") + " |",
        f"| CPU | {cpu_total:.1f} s in {minutes:.1f} min: "
        f"{cpu_total / minutes if minutes else 0:.2f} s per minute "
        f"({cpu_total / (minutes * 60) * 100 if minutes else 0:.1f} % of one core) |",
        f"| station switches (double click on the row) | {ok_switches} of {len(switches)} "
        "followed by the other station's titles within 20 s |",
        f"| titles set at the source | {len(titles.sent)} "
        f"({titles.failures} requests to icecast failed) |",
        f"| titles expected on MPRIS (set while their station was playing) | {len(expected)} |",
        f"| titles missed | {len(missed)}" +
        (f": {', '.join(f'{t} {n}' for t, n in missed[:10])}" if missed else "") + " |",
        f"| titles published with wrong text | {len(mangled)} |",
        "| delay of the expected titles, source to MPRIS | " +
        (f"median {statistics.median(delays):.1f} s, at most {max(delays):.1f} s"
         if delays else "—") + " |",
        f"| silent half-seconds at the sink, away from switches | {len(gaps)} |",
        f"| silent half-seconds in the 15 s after the start and each switch | {len(after_switch)} "
        f"({len(after_switch) / 2 / len(switch_times):.1f} s per switch or start) |",
        f"| sound at the sink overall | {monitor.audible_share() * 100:.1f} % of half-seconds |",
        f"| recordings of {RECORD_SECONDS:.0f} s every {args.record_every / 60:.0f} minutes "
        "(record button clicked, MP3 read back with ffprobe) | "
        f"{sum(1 for r in recordings if r['complete'])} of {len(recordings)} complete" +
        (f"; lengths {lengths}" if recordings else "") + " |",
        f"| end of the run | {exit_info['end']} |",
    ]
    return "\n".join(lines), {
        "minutes": (end - start) / 60, "rss_first": rss[0], "rss_end": rss[-1],
        "rss_max": max(rss), "growth_mb_per_hour": growth, "cpu_s_per_min":
        cpu_total / minutes if minutes else None, "switches": len(switches),
        "switches_ok": ok_switches, "titles_expected": len(expected), "titles_missed": missed,
        "titles_mangled": len(mangled), "silent_half_seconds": len(gaps),
        "load": [min(load), max(load)], "recordings": recordings, **exit_info}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--switch-every", type=float, default=60)
    parser.add_argument("--title-every", type=float, default=5)
    parser.add_argument("--sample-every", type=float, default=10)
    parser.add_argument("--record-every", type=float, default=600)
    parser.add_argument("--build-dir", help="build-bench, or build-bench-commit with --rev")
    parser.add_argument("--rev", help="build this commit instead of the working tree")
    parser.add_argument("--out")
    args = parser.parse_args()
    out = args.out or os.path.join("/tmp", f"soak-{datetime.datetime.now():%Y%m%d-%H%M%S}")
    os.makedirs(out, exist_ok=True)
    log = Log(os.path.join(out, "events.log"))

    if subprocess.run(["which", "xdotool"], capture_output=True).returncode != 0:
        sudo = [] if os.getuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "xdotool"], check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    prefix = os.path.join(out, "prefix")
    program, built_from = cp.build_and_install(cp.build_folder(args), prefix,
                                               args.rev)
    log(f"Kalvena built from {built_from}")

    with pb.Session(need_display=True) as s:
        bench = s.bench
        fixture = bench.fixture_env
        port = int(fixture["ICECAST_URL"].rsplit(":", 1)[1])
        password = fixture["ICECAST_ADMIN_PASSWORD"]
        media = os.path.join(s.fixtures.state, "media")
        # The fixture's paced source, in a process of its own that ends before icecast does.
        feeder = subprocess.Popen(
            ["timeout", str(int(args.minutes * 60 + 900)), sys.executable, "-c", SOURCES, os.path.join(pb.REPO, "tests", "fixtures"),
             str(port), password, os.path.join(media, "tone1k.mp3"),
             *[f"{name}={mount}" for name, mount, _ in STATIONS]],
            stdout=open(os.path.join(out, "sources.log"), "a"), stderr=subprocess.STDOUT,
            start_new_session=True)
        for _, mount, _ in STATIONS:
            end = time.monotonic() + 20
            while time.monotonic() < end:
                try:
                    with urllib.request.urlopen(fixture["ICECAST_URL"] + mount, timeout=2) as r:
                        if r.read(1024):
                            break
                except OSError:
                    time.sleep(0.2)
        titles = Titles(fixture["ICECAST_URL"], password, args.title_every)

        def prepare(env, url):
            station_list = os.path.join(env["HOME"], "soak.isr")
            rows = "".join(
                f'<station def_url="{fixture["ICECAST_URL"]}{mount}" name="{name}" program="">'
                f'<url>{fixture["ICECAST_URL"]}{mount}</url></station>'
                for name, mount, _ in STATIONS)
            first = f'{fixture["ICECAST_URL"]}{STATIONS[0][1]}'
            with open(station_list, "w", encoding="utf-8") as f:
                f.write(f'<list><group description="Soak">{rows}</group>'
                        f'<default name="{STATIONS[0][0]}"><url>{first}</url></default></list>')
            # The recently chosen stations' group is hidden so that the rows stay where
            # they are from one switch to the next.
            cp.write_settings(env, {"Path": program, "AutoPlay": 1, "DefStatLst": station_list,
                                    "ShowLastSelected": 0, "ExpandGroup": 1})
            return {"QT_QPA_PLATFORM": "xcb"}

        player = pb.Player("Kalvena", [program], prepare=prepare)
        bus = pb.SessionBus()
        mpris = MprisTitles(bus.address)
        monitor = pb.Monitor(bench.sink, bench.base_env, pb.LONG_LATENCY_MS)
        proc, env, t0 = bench.launch(player, bus)
        log(f"started {program} (pid {proc.pid}); output in {out}")
        window = pb.WindowWatch(bench.display, r'"Velmoor Kalvena \[', env, t0)
        window.join()
        log(f"window shown after {window.shown} s")
        monitor.count_from_now()
        start = time.monotonic()
        samples, switches, loads = [], [], []
        csv = open(os.path.join(out, "samples.csv"), "w")
        csv.write("seconds,rss_mb,cpu_s,load1\n")
        next_sample = next_switch = next_record = start
        next_switch += args.switch_every
        next_record += args.record_every
        target = 1  # row 1 is station A, row 2 station B
        recordings, recording_since, last_switch = [], None, start
        pending_check = None
        exit_info = {}
        while time.monotonic() - start < args.minutes * 60:
            now = time.monotonic()
            if proc.poll() is not None:
                exit_info["end"] = f"the program ended by itself (code {proc.returncode})"
                log(exit_info["end"])
                break
            gone = [name for name, alive in servers_alive(s.fixtures, feeder) if not alive]
            if gone:
                # Nothing the program did: figures past this point would measure the outage.
                exit_info["end"] = (f"stopped early after {(now - start) / 60:.1f} min: "
                                    f"{' and '.join(gone)} ended from outside")
                log(exit_info["end"])
                break
            if now >= next_sample:
                rss = tree_rss_mb(proc.pid)
                cpu = pb.cpu_seconds(pb.tree(proc.pid))
                load = pb.load_average()
                samples.append((now, rss, cpu))
                loads.append(load)
                csv.write(f"{now - start:.1f},{rss:.2f},{cpu:.2f},{load:.2f}\n")
                csv.flush()
                next_sample += args.sample_every
            if pending_check and (now - pending_check[0] > 20 or any(
                    key[0] == pending_check[1] and seen > pending_check[0]
                    for key, (seen, _) in list(mpris.seen.items()))):
                t, tag = pending_check
                ok = now - t <= 20
                switches.append((t, tag, ok))
                log(f"switch to {tag}: {'ok' if ok else 'NO TITLES FROM IT WITHIN 20 s'}")
                if not ok:
                    target = 3 - target  # the other row still plays; try it again next time
                pending_check = None
            if now >= next_switch and not pending_check:
                target = 3 - target
                tag = STATIONS[target - 1][2]
                clicked = double_click_row(bench.display, env, target)
                last_switch = now
                pending_check = (time.monotonic(), tag) if clicked else None
                if not clicked:
                    switches.append((now, tag, False))
                    log("switch: the window is not shown")
                next_switch += args.switch_every
            # A recording sits between two switches: a switch ends the stream it records.
            if (now >= next_record and recording_since is None and now - last_switch >= 5 and
                    next_switch - now >= RECORD_SECONDS + 10 and not pending_check):
                before = recordings_in(env["HOME"])
                if click_record(bench.display, env):
                    recording_since = now
                    log("recording: started")
                    time.sleep(1)
                    screenshot(bench.display, env,
                               os.path.join(out, f"recording-{len(recordings) + 1}.png"))
                next_record += args.record_every
            if recording_since is not None and now - recording_since >= RECORD_SECONDS:
                click_record(bench.display, env)
                told = dismiss_box(bench.display, env, "INFORMACJA")
                new = sorted(recordings_in(env["HOME"]) - before)
                length = mp3_seconds(new[0]) if new else None
                complete = bool(told and length and abs(length - RECORD_SECONDS) <= 2)
                recordings.append({"file": new[0] if new else None, "s": length,
                                   "announced": told, "complete": complete})
                log(f"recording: stopped; {new[0] if new else 'no file'}, "
                    f"{length if length is not None else 'unreadable'} s, "
                    f"{'announced' if told else 'NOT ANNOUNCED'}")
                recording_since = None
            time.sleep(0.2)
        end = time.monotonic()
        if pending_check:
            ok = any(key[0] == pending_check[1] and seen > pending_check[0]
                     for key, (seen, _) in mpris.seen.items())
            # A switch the run ended too soon after to judge is left out.
            if ok or end - pending_check[0] > 20:
                switches.append((pending_check[0], pending_check[1], ok))
        if "end" not in exit_info:
            proc.terminate()
            try:
                code = proc.wait(15)
                exit_info["end"] = ("closed cleanly on SIGTERM" if code == 0 else
                                    f"SIGTERM: exit code {code}")
            except subprocess.TimeoutExpired:
                exit_info["end"] = "did not close within 15 s of SIGTERM"
        pb.end_group(proc)
        pb.end_group(feeder)
        monitor.stop()
        mpris.stop()
        bus.stop()
        exit_info["loads"] = loads
        exit_info["built_from"] = built_from
        summary, figures = analyse(args, start, end, samples, switches, titles, mpris, monitor,
                                   exit_info, log, recordings)
        # Times from the start, for analysing the run again.
        raw = {"titles_sent": [(t - start, tag, n, text) for t, tag, n, text in titles.sent],
               "titles_seen": [(tag, n, t - start, text)
                               for (tag, n), (t, text) in mpris.seen.items()],
               "switches": [(t - start, tag, ok) for t, tag, ok in switches],
               "silent_half_seconds": [t - start for t in monitor.silent_at]}
    with open(os.path.join(out, "summary.md"), "w", encoding="utf-8") as f:
        f.write(summary + "\n")
    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump(figures, f, indent=1, default=str)
    with open(os.path.join(out, "raw.json"), "w") as f:
        json.dump(raw, f, ensure_ascii=False)
    print()
    print(summary)


if __name__ == "__main__":
    main()
