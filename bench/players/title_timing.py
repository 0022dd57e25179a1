#!/usr/bin/env python3
"""When does a player show a song's title, against when the song is heard? Kalvena beside
goodvibes, side by side in one run, both observed the same way: the fault server's radio (a
tone per song, each title sent just before its song's first byte, a 4 s burst to a new
listener) into the PulseAudio null sink, its monitor telling when each song is first heard,
and the title each player publishes over MPRIS on a private session bus. Prints, per player,
the distances (title minus sound, seconds) and their median. Not a test.

    bench/players/title_timing.py [--program build/src/shell/kalvena] [--reps 2] [--seconds 20]

Installs goodvibes (apt-get install -y) when it is missing.
"""
import argparse
import math
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playerbench as pb  # noqa: E402
import compare_players as cp  # noqa: E402

TONES = (440, 660, 880, 1100)  # the radio's songs, in turn
BLOCK = pb.RATE // 100         # 10 ms


def tone_of(samples):
    total = sum(s * s for s in samples)
    if total / len(samples) < 300 ** 2:
        return -1
    for index, freq in enumerate(TONES):
        coefficient = 2 * math.cos(2 * math.pi * freq / pb.RATE)
        s1 = s2 = 0.0
        for x in samples:
            s1, s2 = x + coefficient * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
        if 2 * power / len(samples) / total >= 0.5:
            return index
    return -1


class ToneWatch(threading.Thread):
    """The monitor in 10 ms blocks: (time, tone index or -1)."""

    def __init__(self, sink, env):
        super().__init__(daemon=True)
        self.proc = subprocess.Popen(
            ["parec", f"--device={sink}.monitor", "--raw", "--format=s16le",
             f"--rate={pb.RATE}", "--channels=1", "--latency-msec=10"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, bufsize=0)
        self.blocks = []
        self.start()

    def run(self):
        pending = b""
        while True:
            chunk = self.proc.stdout.read(BLOCK * 2)
            if not chunk:
                return
            now = time.monotonic()
            pending += chunk
            while len(pending) >= BLOCK * 2:
                piece, pending = pending[:BLOCK * 2], pending[BLOCK * 2:]
                self.blocks.append((now, tone_of(struct.unpack(f"<{BLOCK}h", piece))))

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.join(5)

    def changes(self, steady=5):
        found, current = [], -1
        for i, (at, tone) in enumerate(self.blocks):
            if tone < 0 or tone == current:
                continue
            if all(t == tone for _, t in self.blocks[i:i + steady]):
                current = tone
                found.append((at, tone))
        return found


class TitleWatch(threading.Thread):
    """MPRIS titles as the session bus carries them: (time, song number)."""

    def __init__(self, address):
        super().__init__(daemon=True)
        self.proc = subprocess.Popen(
            ["stdbuf", "-oL", "dbus-monitor", "--address", address,
             "type='signal',member='PropertiesChanged',path='/org/mpris/MediaPlayer2'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.titles = []
        self.start()

    def run(self):
        for line in self.proc.stdout:
            match = re.search(r"Piosenka (\d+)", line)
            if match:
                song = int(match.group(1))
                if not self.titles or self.titles[-1][1] != song:
                    self.titles.append((time.monotonic(), song))

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.join(5)


def measure(player, fixtures_env, workdir, display, seconds):
    url = fixtures_env["FAULT_URL"] + "/radio.mp3"
    bus = pb.SessionBus()
    titles = TitleWatch(bus.address)
    env = dict(os.environ)
    for key in ("PULSE_SERVER", "PULSE_CLIENTCONFIG", "SDL_AUDIODRIVER"):
        env[key] = fixtures_env[key]
    tones = ToneWatch(fixtures_env["KALVENA_TEST_SINK"], env)
    env.update(pb.private_home(workdir, player.name))
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
    env["DISPLAY"] = display
    env.update(player.extra_env)
    if player.prepare:
        env.update(player.prepare(env, url) or {})
    proc = subprocess.Popen([a.format(url=url) for a in player.argv], env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(seconds)
    finally:
        pb.end_group(proc)
        tones.stop()
        titles.stop()
        bus.stop()
    heard = tones.changes()
    distances = []
    # The first title names what played when the player tuned in; each later one is a song
    # change, paired with the first hearing of that song's tone nearest to it.
    for at, song in titles.titles[1:]:
        tone = (song - 1) % len(TONES)
        near = [h for h, t in heard[1:] if t == tone and abs(h - at) < 3.5]
        if near:
            distances.append(min(near, key=lambda h: abs(h - at)) - at)
    return [-d for d in distances]  # title minus sound


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(pb.REPO, "build", "src", "shell",
                                                          "kalvena"))
    parser.add_argument("--reps", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    cp.OTHERS[:] = ["goodvibes"]
    cp.install_others()
    players = [cp.kalvena_player(os.path.abspath(args.program)), cp.goodvibes_player()]
    with tempfile.TemporaryDirectory(prefix="kalvena-titles-") as workdir:
        fixtures = pb.Fixtures(os.path.join(workdir, "state"))
        xvfb = pb.Xvfb()
        try:
            env = fixtures.start("pulse", "faults")
            results = {p.name: [] for p in players}
            for rep in range(args.reps):
                for player in players:
                    d = measure(player, env, workdir, xvfb.display, args.seconds)
                    print(f"{player.name} #{rep + 1}: " +
                          " ".join(f"{x:+.3f}" for x in d), flush=True)
                    results[player.name] += d
        finally:
            xvfb.stop()
            fixtures.stop()
    print("\n| player | song changes | median title − sound | largest early | largest late |")
    print("|---|---:|---:|---:|---:|")
    for name, d in results.items():
        if not d:
            print(f"| {name} | 0 | — | — | — |")
            continue
        print(f"| {name} | {len(d)} | {statistics.median(d):+.3f} s | "
              f"{min(min(d), 0):+.3f} s | {max(max(d), 0):+.3f} s |")


if __name__ == "__main__":
    main()
