#!/usr/bin/env python3
"""Measures stream players side by side on the loopback icecast MP3 stream and the PulseAudio
null sink of the test fixtures (tests/fixtures/fixturectl.py starts both):

  first sound   launch to the first audible sample at the sink's monitor (10 ms monitor)
  window        launch to the player's window being viewable on Xvfb (GUI players only)
  CPU           CPU seconds per minute of steady playback, the player's process tree
                (250 ms monitor: a short one makes the sink and the player wake far more often)
  peak RSS      the sum of each of the tree's processes' peak resident size (VmHWM)

Each repetition launches every player once, in an order that rotates between repetitions;
the table gives medians and each player's ratio to the best of the others.

    playerbench.py --player 'mpv=mpv --no-video {url}' --player 'ffplay=ffplay -nodisp {url}' \
        [--window 'name=REGEX'] [--reps 5] [--seconds 60] [--json out.json]

{url} in a command is the stream's address. A window REGEX is matched against the lines of
`xwininfo -root -tree`. Other programs import this module and build Player objects, which
can also prepare a private home before each launch (settings, station lists).
"""
import argparse
import json
import os
import re
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop  # deprecated from 3.11 on, but C-fast and in Debian 12's Python

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
FIXTURECTL = os.path.join(REPO, "tests", "fixtures", "fixturectl.py")
RATE = 44100
FRAME = 4  # s16le stereo
AUDIBLE = 64  # about -54 dBFS; the null sink's monitor is exact zeros when nothing plays
SHORT_LATENCY_MS = 10
LONG_LATENCY_MS = 250


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def read_env_file(path):
    values = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key:
                values[key] = value
    return values


class Fixtures:
    """The project's PulseAudio null sink and loopback icecast, in a state folder of our own."""

    def __init__(self, state):
        self.state = state
        self.started = []

    def start(self, *names):
        env = {}
        for name in names:
            subprocess.run([sys.executable, FIXTURECTL, "--state", self.state, "start", name],
                           check=True)
            self.started.append(name)
            env.update(read_env_file(os.path.join(self.state, f"{name}.env")))
        return env

    def leader(self, name):
        """The first process group fixturectl recorded for a fixture (its daemon's)."""
        with open(os.path.join(self.state, name, "pids")) as f:
            return int(f.read().split()[0])

    def stop(self):
        for name in reversed(self.started):
            subprocess.run([sys.executable, FIXTURECTL, "--state", self.state, "stop", name])
        self.started = []


class Xvfb:
    def __init__(self):
        # -noreset: by default the server starts over whenever its last client leaves, and a
        # player launched in that moment cannot connect (Qt then aborts with SIGABRT).
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
             "1280x1024x24"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self.display = ":" + self.proc.stdout.readline().decode().strip()

    def stop(self):
        end_group(self.proc)


class SessionBus:
    """A private session bus, started outside the player's process tree."""

    def __init__(self):
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        self.address = self.proc.stdout.readline().decode().strip()

    def stop(self):
        end_group(self.proc)


def end_group(proc, grace=10.0):
    if proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


# ---------------------------------------------------------------- the process tree

def children_map():
    kids = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(entry))
    return kids


def tree(pid):
    kids = children_map()
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def cpu_seconds(pids):
    """utime+stime of the processes, plus what their reaped children used."""
    ticks = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        ticks += sum(int(x) for x in fields[11:15])
    return ticks / os.sysconf("SC_CLK_TCK")


def status_kib(pids, field, source="status"):
    """The sum of one field (VmRSS, VmHWM, ... of /proc/PID/status, or Pss of smaps_rollup)
    over the processes, in KiB."""
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/{source}") as f:
                for line in f:
                    if line.startswith(field + ":"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def pss_kib(pids):
    """Proportional set size: shared pages divided among the processes that map them."""
    return status_kib(pids, "Pss", "smaps_rollup")


def peak_rss_kib(pids):
    return status_kib(pids, "VmHWM")


class RssWatch(threading.Thread):
    """Samples the tree's summed VmHWM once a second; keeps the largest sum."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak = 0
        self.halt = threading.Event()
        self.start()

    def run(self):
        while not self.halt.is_set():
            self.sample()
            self.halt.wait(1.0)

    def sample(self):
        self.peak = max(self.peak, peak_rss_kib(tree(self.pid)))

    def stop(self):
        self.halt.set()
        self.join()
        self.sample()
        return self.peak


# ---------------------------------------------------------------- the sink's monitor

class Monitor(threading.Thread):
    """parec on the null sink's monitor. Notes when the first audible sample arrived and,
    in half-second blocks, how much of the capture was audible."""

    def __init__(self, sink, env, latency_ms):
        super().__init__(daemon=True)
        self.proc = subprocess.Popen(
            ["parec", f"--device={sink}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", f"--latency-msec={latency_ms}"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, bufsize=0)
        self.flowing = threading.Event()
        self.first_audible = None  # monotonic time of the first audible sample
        self.blocks = 0
        self.audible_blocks = 0
        self.silent_at = []  # arrival times of silent half-second blocks while counting
        self.counting = False
        self.start()

    def run(self):
        block = b""
        block_bytes = RATE // 2 * FRAME
        while True:
            chunk = self.proc.stdout.read(4096)
            now = time.monotonic()
            if not chunk:
                return
            self.flowing.set()
            if self.first_audible is None and audioop.max(chunk, 2) > AUDIBLE:
                frames = len(chunk) // FRAME
                for i in range(frames):
                    frame = chunk[i * FRAME:(i + 1) * FRAME]
                    if audioop.max(frame, 2) > AUDIBLE:
                        self.first_audible = now - (frames - i) / RATE
                        break
            if self.counting:
                block += chunk
                while len(block) >= block_bytes:
                    piece, block = block[:block_bytes], block[block_bytes:]
                    self.blocks += 1
                    if audioop.rms(piece, 2) > AUDIBLE:
                        self.audible_blocks += 1
                    else:
                        self.silent_at.append(now)

    def count_from_now(self):
        self.blocks = self.audible_blocks = 0
        self.counting = True

    def audible_share(self):
        return self.audible_blocks / self.blocks if self.blocks else 0.0

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.join(5)


# ---------------------------------------------------------------- windows

def find_viewable_window(display, pattern, env):
    """The id of a viewable window whose `xwininfo -root -tree` line matches, or None."""
    out = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], env=env,
                         capture_output=True, text=True, errors="replace").stdout
    for line in out.splitlines():
        if not pattern.search(line):
            continue
        wid = line.split()[0]
        info = subprocess.run(["xwininfo", "-display", display, "-id", wid], env=env,
                              capture_output=True, text=True, errors="replace").stdout
        if "IsViewable" in info:
            return wid
    return None


class WindowWatch(threading.Thread):
    def __init__(self, display, pattern, env, t0, timeout=60.0):
        super().__init__(daemon=True)
        self.args = (display, re.compile(pattern), env)
        self.t0, self.timeout = t0, timeout
        self.shown = None  # seconds from launch
        self.start()

    def run(self):
        while time.monotonic() - self.t0 < self.timeout:
            if find_viewable_window(*self.args):
                self.shown = time.monotonic() - self.t0
                return
            time.sleep(0.02)


# ---------------------------------------------------------------- players

class Player:
    """One player to measure. `argv` may hold {url}; `window` is a regex for GUI players;
    `prepare(home, url)` writes its settings into the private home before each launch and
    may return more environment; `extra_env` is added as it stands. Players of one `family`
    (one program with other settings) are not compared with each other."""

    def __init__(self, name, argv, window=None, prepare=None, extra_env=None, family=None):
        self.name, self.argv, self.window = name, argv, window
        self.prepare, self.extra_env = prepare, extra_env or {}
        self.family = family or name


def private_home(root, name):
    home = os.path.join(root, name)
    dirs = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run")}
    for path in dirs.values():
        os.makedirs(path, exist_ok=True)
    os.chmod(dirs["XDG_RUNTIME_DIR"], 0o700)
    return dirs


class Bench:
    """`servers` names the shared processes (the X server, the sound server) whose CPU is
    charged to the player measured while they work for it."""

    def __init__(self, workdir, fixture_env, display=None, servers=None):
        self.workdir = workdir
        self.servers = servers or {}
        self.fixture_env = fixture_env
        self.display = display
        self.url = fixture_env["ICECAST_URL"] + fixture_env["ICECAST_MP3"]
        self.sink = fixture_env["KALVENA_TEST_SINK"]
        self.base_env = dict(os.environ)
        for key in ("PULSE_SERVER", "PULSE_CLIENTCONFIG", "SDL_AUDIODRIVER"):
            self.base_env[key] = fixture_env[key]

    def player_env(self, player, bus):
        env = dict(self.base_env)
        env.update(private_home(self.workdir, player.name))
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        if self.display:
            env["DISPLAY"] = self.display
        env.update(player.extra_env)
        if player.prepare:
            env.update(player.prepare(env, self.url) or {})
        return env

    def log_path(self, player):
        return os.path.join(self.workdir, f"{player.name}.log")

    def launch(self, player, bus):
        env = self.player_env(player, bus)
        argv = [a.format(url=self.url) for a in player.argv]
        log = open(self.log_path(player), "ab")
        t0 = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True)
        return proc, env, t0

    def measure(self, player, seconds, settle=8.0, sound_timeout=30.0):
        """One launch: first sound, window, then CPU over `seconds` of steady playback."""
        result = {"player": player.name, "load": load_average()}
        bus = SessionBus()
        monitor = Monitor(self.sink, self.base_env, SHORT_LATENCY_MS)
        monitor.flowing.wait(10)
        proc = None
        try:
            log_start = os.path.getsize(self.log_path(player)) \
                if os.path.exists(self.log_path(player)) else 0
            proc, env, t0 = self.launch(player, bus)
            rss = RssWatch(proc.pid)
            window = None
            if player.window and self.display:
                window = WindowWatch(self.display, player.window, env, t0)
            while monitor.first_audible is None and time.monotonic() - t0 < sound_timeout:
                if proc.poll() is not None:
                    break
                time.sleep(0.01)
            if monitor.first_audible is not None:
                result["first_sound"] = monitor.first_audible - t0
            monitor.stop()
            if window:
                window.join()
                result["window"] = window.shown
            if "first_sound" not in result or proc.poll() is not None:
                result["error"] = "no sound" if proc.poll() is None else \
                    f"exited with {proc.returncode}"
                # What the player said on this launch: the work folder goes with the run.
                with open(self.log_path(player), "rb") as f:
                    f.seek(log_start)
                    result["log_tail"] = f.read()[-4000:].decode(errors="replace")
                rss.stop()
                return result
            steady = Monitor(self.sink, self.base_env, LONG_LATENCY_MS)
            time.sleep(settle)
            steady.count_from_now()
            servers = {key: cpu_seconds(tree(pid)) for key, pid in self.servers.items()}
            start_cpu, start = cpu_seconds(tree(proc.pid)), time.monotonic()
            time.sleep(seconds)
            used, span = cpu_seconds(tree(proc.pid)) - start_cpu, time.monotonic() - start
            result["pss_mb"] = pss_kib(tree(proc.pid)) / 1024
            for key, pid in self.servers.items():
                result[key] = (cpu_seconds(tree(pid)) - servers[key]) / span * 60
            steady.stop()
            result["cpu_per_min"] = used / span * 60
            # What playing costs the machine: the player and the servers working for it.
            result["cpu_whole"] = result["cpu_per_min"] + sum(result[k] for k in self.servers)
            result["audible"] = steady.audible_share()
            result["peak_rss_mb"] = rss.stop() / 1024
            result["load_end"] = load_average()
            return result
        finally:
            if monitor.proc.poll() is None:
                monitor.stop()
            if proc:
                end_group(proc)
            bus.stop()

    def first_sound_only(self, player):
        """A launch that only warms caches; its figures are not kept."""
        self.measure(player, seconds=0, settle=0)


def run(bench, players, reps, seconds, warmup=True, log=print):
    if warmup:
        for p in players:
            log(f"warm-up: {p.name}")
            bench.first_sound_only(p)
    results = []
    for rep in range(reps):
        order = players[rep % len(players):] + players[:rep % len(players)]
        for p in order:
            r = bench.measure(p, seconds)
            r["rep"] = rep
            results.append(r)
            log(json.dumps(r))
    return results


# ---------------------------------------------------------------- the table

METRICS = [  # key, column title, format, compared with the other players
    ("first_sound", "launch → first sound", lambda v: f"{v * 1000:.0f} ms", True),
    ("cpu_per_min", "CPU s per minute", lambda v: f"{v:.2f} s", True),
    ("cpu_whole", "whole system CPU s per minute (player + servers)", lambda v: f"{v:.2f} s",
     True),
    ("peak_rss_mb", "peak RSS", lambda v: f"{v:.0f} MB", True),
    ("pss_mb", "PSS while playing", lambda v: f"{v:.0f} MB", True),
    ("window", "launch → window shown", lambda v: f"{v * 1000:.0f} ms", True),
    ("cpu_x_server", "X server CPU s per minute", lambda v: f"{v:.2f} s", False),
    ("cpu_sound_server", "PulseAudio CPU s per minute", lambda v: f"{v:.2f} s", False),
]


def medians(results, players):
    out = {}
    for p in players:
        mine = [r for r in results if r["player"] == p.name]
        row = {"family": p.family, "runs": len(mine),
               "failed": sum(1 for r in mine if "error" in r),
               "load": [r["load"] for r in mine]}
        for key, _, _, _ in METRICS:
            values = [r[key] for r in mine if r.get(key) is not None]
            row[key] = statistics.median(values) if values else None
            row[key + "_n"] = len(values)
        audible = [r["audible"] for r in mine if "audible" in r]
        row["audible"] = min(audible) if audible else None
        out[p.name] = row
    return out


def best_other(summary, name, key):
    family = summary[name]["family"]
    values = [row[key] for row in summary.values()
              if row["family"] != family and row[key] is not None]
    return min(values) if values else None


def table(summary):
    shown = [m for m in METRICS if any(row[m[0]] is not None for row in summary.values())]
    lines = ["| player | " + " | ".join(title for _, title, _, _ in shown) +
             " | audible (worst run) | runs | load average (1 min) |",
             "|---|" + "---:|" * len(shown) + "---:|---:|---|"]
    for name, row in summary.items():
        cells = []
        for key, _, fmt, compared in shown:
            value = row[key]
            if value is None:
                cells.append("—")
                continue
            other = best_other(summary, name, key) if compared else None
            ratio = f" ({value / other:.2f}×)" if other else ""
            cells.append(fmt(value) + ratio)
        audible = "—" if row["audible"] is None else f"{row['audible'] * 100:.0f} %"
        runs = f"{row['runs'] - row['failed']}/{row['runs']}"
        load = f"{min(row['load']):.1f}–{max(row['load']):.1f}" if row["load"] else "—"
        lines.append(f"| {name} | " + " | ".join(cells) + f" | {audible} | {runs} | {load} |")
    lines.append("")
    lines.append("Medians; in brackets, the ratio to the best of the other players (below 1 is "
                 "better than all of them). The servers' CPU is what the X server and the "
                 "sound server spent while that player was the only one running.")
    return "\n".join(lines)


def first_sounds(results, players):
    """Every launch's first sound, since one slow start in a few hides behind a median."""
    lines = []
    for p in players:
        values = sorted(r["first_sound"] for r in results
                        if r["player"] == p.name and r.get("first_sound") is not None)
        lines.append(f"- {p.name}: " + ", ".join(f"{v:.2f}" for v in values) + " s")
    return "\n".join(["First sound, each launch:", *lines])


def parse_players(given, windows):
    patterns = dict(w.split("=", 1) for w in windows)
    players = []
    for player in given:
        name, _, command = player.partition("=")
        players.append(Player(name, shlex.split(command), window=patterns.get(name)))
    return players


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--player", action="append", required=True, metavar="NAME=COMMAND")
    parser.add_argument("--window", action="append", default=[], metavar="NAME=REGEX")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--json")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    players = parse_players(args.player, args.window)
    with Session(need_display=any(p.window for p in players), keep=args.keep) as s:
        results = run(s.bench, players, args.reps, args.seconds)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    print(table(medians(results, players)))
    print()
    print(first_sounds(results, players))


class Session:
    """Fixtures, an X server when needed, and a work folder, for one benchmark run."""

    def __init__(self, need_display=True, keep=False):
        self.need_display, self.keep = need_display, keep

    def __enter__(self):
        self.workdir = tempfile.mkdtemp(prefix="kalvena-bench-")
        self.fixtures = Fixtures(os.path.join(self.workdir, "fixtures"))
        self.xvfb = None
        try:
            env = self.fixtures.start("pulse", "icecast")
            if self.need_display:
                self.xvfb = Xvfb()
            servers = {"cpu_sound_server": self.fixtures.leader("pulse")}
            if self.xvfb:
                servers["cpu_x_server"] = self.xvfb.proc.pid
            self.bench = Bench(self.workdir, env, self.xvfb.display if self.xvfb else None,
                               servers)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.xvfb:
            self.xvfb.stop()
        self.fixtures.stop()
        if self.keep:
            print(f"work folder kept: {self.workdir}", file=sys.stderr)
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
