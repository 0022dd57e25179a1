#!/usr/bin/env python3
"""Kalvena, installed, against mpv, ffplay, goodvibes and mpg123 on the same loopback MP3 stream,
side by side in one run: first sound, CPU while playing, peak memory and time to the window
shown; then Kalvena opening a 10 000-station list from the command line. Prints Markdown
tables for the README.

    bench/players/compare_players.py [--reps 5] [--seconds 60] [--build-dir DIR] [--json FILE]

Installs the players it compares against (apt-get install -y), builds Kalvena in its own
build folder (build-bench by default) and installs it to a temporary prefix. Not a test.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playerbench as pb  # noqa: E402

OTHERS = ["mpv", "ffmpeg", "goodvibes", "mpg123"]
KEY = r"HKEY_CURRENT_USER\Software\Velmoor\Kalvena"
LIST_STATIONS = 10000
LIST_CAPTION = f"Velmoor Kalvena [lista - {LIST_STATIONS} stacji]"


def install_others():
    missing = [p for p in OTHERS if subprocess.run(
        ["dpkg-query", "-W", "-f=${Status}", p], capture_output=True,
        text=True).stdout != "install ok installed"]
    if not missing:
        return
    sudo = [] if os.getuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-q"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "--no-install-recommends", *missing],
                   check=True, env=env)


def build_and_install(build_dir, prefix, rev=None):
    """Builds the working tree as it is, or with `rev` that commit alone (exported beside the
    build folder, so that changes in progress in the checkout stay out). Returns the
    installed program and what it was built from."""
    subprocess.run([os.path.join(pb.REPO, "scripts", "install-deps.sh")], check=True)
    source = pb.REPO
    if rev:
        rev = subprocess.run(["git", "-C", pb.REPO, "rev-parse", "--short", rev], check=True,
                             capture_output=True, text=True).stdout.strip()
        source = build_dir + "-source"
        stamp = os.path.join(source, ".exported-commit")
        # Exported again only for another commit: fresh files would rebuild everything.
        if not os.path.exists(stamp) or open(stamp).read() != rev:
            shutil.rmtree(source, ignore_errors=True)
            os.makedirs(source)
            archive = subprocess.Popen(["git", "-C", pb.REPO, "archive", rev],
                                       stdout=subprocess.PIPE)
            subprocess.run(["tar", "-x", "-C", source], stdin=archive.stdout, check=True)
            archive.wait()
            with open(stamp, "w") as f:
                f.write(rev)
    built_from = f"commit {rev}" if rev else source_state()
    subprocess.run(["cmake", "-S", source, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j2", "--target", "kalvena",
                    "kalvena_icons_png", "kalvena_help"], check=True)
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(prefix, "bin", "kalvena"), built_from


def build_folder(args):
    if args.build_dir:
        return os.path.abspath(args.build_dir)
    return os.path.join(pb.REPO, "build-bench-commit" if args.rev else "build-bench")


def source_state():
    """The commit Kalvena was built from, and whether src/ had changes not yet committed."""
    head = subprocess.run(["git", "-C", pb.REPO, "rev-parse", "--short", "HEAD"],
                          capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", pb.REPO, "status", "--porcelain", "--", "src",
                            "CMakeLists.txt", "resources"], capture_output=True,
                           text=True).stdout.strip()
    return f"the working tree at {head}{', with uncommitted changes' if dirty else ''}"


def reg_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_settings(env, values):
    """A fresh settings store in the registry export format, as a user's would be."""
    folder = os.path.join(env["XDG_CONFIG_HOME"], "velmoor", "kalvena")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    lines = ["Windows Registry Editor Version 5.00", "", f"[{KEY}]"]
    for name, value in values.items():
        data = f"dword:{value:08x}" if isinstance(value, int) else reg_text(value)
        lines.append(f"{reg_text(name)}={data}")
    with open(os.path.join(folder, "registry.reg"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def xml_attr(text):
    return (text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
            .replace(">", "&gt;"))


def kalvena_player(program, spectrum=True, name=None):
    def prepare(env, url):
        station_list = os.path.join(env["HOME"], "lista.isr")
        u = xml_attr(url)
        with open(station_list, "w", encoding="utf-8") as f:
            f.write(f'<list><group description="Test"><station def_url="{u}" name="Ton" '
                    f'program=""><url>{u}</url></station></group>'
                    f'<default name="Ton"><url>{u}</url></default></list>')
        settings = {"Path": program, "AutoPlay": 1, "DefStatLst": station_list}
        if not spectrum:
            settings["ShowWizualization"] = 0
        write_settings(env, settings)
        return {"QT_QPA_PLATFORM": "xcb"}
    name = name or ("Kalvena" if spectrum else "Kalvena, spectrum hidden")
    return pb.Player(name, [program],
                     window=r'"Velmoor Kalvena \[', prepare=prepare, family="Kalvena")


def goodvibes_player():
    # GLib's keyfile backend holds the settings in the private home; dconf would need its
    # own D-Bus service started beside the player.
    def prepare(env, url):
        settings = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(f"[io/gitlab/Goodvibes/Core]\nautoplay=true\nstation-uri='{url}'\n")
        stations = os.path.join(env["XDG_DATA_HOME"], "goodvibes")
        os.makedirs(stations, exist_ok=True)
        with open(os.path.join(stations, "stations.xml"), "w") as f:
            f.write(f"<Stations>\n<Station><name>Ton</name><uri>{xml_attr(url)}</uri>"
                    "</Station>\n</Stations>\n")
    return pb.Player("goodvibes", ["goodvibes"], window=r'\("goodvibes" "Goodvibes"\)',
                     prepare=prepare, extra_env={"GSETTINGS_BACKEND": "keyfile"})


def big_list(path, stations):
    """50 stations to a group, three addresses each, like the list view benchmark's."""
    with open(path, "w", encoding="utf-8") as f:
        f.write("<list>")
        for g in range(stations // 50):
            f.write(f'<group description="Grupa {g}">')
            for s in range(50):
                i = f"{g}-{s}"
                f.write(f'<station def_url="http://radio.example/{i}/a" name="Stacja {i}" '
                        f'program=""><url>http://radio.example/{i}/b</url>'
                        f'<url>http://radio.example/{i}/c</url>'
                        f'<url>http://radio.example/{i}/a</url></station>')
            f.write("</group>")
        f.write("</list>")


def open_big_list(bench, program, reps, log=print):
    """Launch with the list file as argument to the caption naming its 10 000 stations."""
    times, peaks, loads = [], [], []
    for _ in range(reps):
        bus = pb.SessionBus()
        player = pb.Player("Kalvena-list", [program])
        env = bench.player_env(player, bus)
        env["QT_QPA_PLATFORM"] = "xcb"
        station_list = os.path.join(env["HOME"], "lista.isr")
        if not os.path.exists(station_list):
            big_list(station_list, LIST_STATIONS)
        write_settings(env, {"Path": program, "AutoPlay": 0})
        loads.append(pb.load_average())
        t0 = time.monotonic()
        proc = subprocess.Popen([program, station_list], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        rss = pb.RssWatch(proc.pid)
        watch = pb.WindowWatch(bench.display, '"' + LIST_CAPTION.replace("[", r"\[")
                               .replace("]", r"\]") + '"', env, t0)
        watch.join()
        peaks.append(rss.stop() / 1024)
        pb.end_group(proc)
        bus.stop()
        if watch.shown is not None:
            times.append(watch.shown)
        log(json.dumps({"open_list": watch.shown, "peak_rss_mb": peaks[-1], "load": loads[-1]}))
    return {"times": times, "peaks": peaks, "loads": loads, "reps": reps}


def goals(summary):
    me = summary["Kalvena"]
    others = {k: v for k, v in summary.items() if v["family"] != "Kalvena"}

    def best(key):
        values = [(v[key], k) for k, v in others.items() if v[key] is not None]
        return min(values) if values else (None, None)

    rows = []
    for key, title, limit in (("first_sound", "first sound no later than the best other", 1.0),
                              ("cpu_per_min", "CPU no more than the best other", 1.0),
                              ("peak_rss_mb", "peak memory within 1.5× of the lightest", 1.5)):
        value, who = best(key)
        if me[key] is None or value is None:
            rows.append(f"| {title} | — | — | not measured |")
            continue
        ratio = me[key] / value
        rows.append(f"| {title} | {ratio:.2f}× ({who}) | ≤ {limit:g}× | "
                    f"{'met' if ratio <= limit else 'not met'} |")
    # Against the players with a window of their own; mpg123 is a console program.
    windowed = [(v["pss_mb"], k) for k, v in others.items()
                if k in ("mpv", "goodvibes") and v.get("pss_mb") is not None]
    if me.get("pss_mb") is not None and windowed:
        value, who = min(windowed)
        ratio = me["pss_mb"] / value
        rows.append(f"| PSS no more than the lightest player with a window | {ratio:.2f}× ({who}) "
                    f"| ≤ 1× | {'met' if ratio <= 1 else 'not met'} |")
    # goodvibes draws nothing live: the animated window is to cost the machine no more.
    gv = others.get("goodvibes", {}).get("cpu_whole")
    if me.get("cpu_whole") is not None and gv:
        ratio = me["cpu_whole"] / gv
        rows.append(f"| whole-system CPU no more than goodvibes' | {ratio:.2f}× (goodvibes) | "
                    f"≤ 1× | {'met' if ratio <= 1 else 'not met'} |")
    return "\n".join(["| goal | Kalvena against | limit | |", "|---|---:|---:|---|", *rows])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--list-reps", type=int, default=5)
    parser.add_argument("--build-dir", help="build-bench, or build-bench-commit with --rev")
    parser.add_argument("--rev", help="build this commit instead of the working tree")
    parser.add_argument("--json", help="also write every launch's figures here")
    parser.add_argument("--only", action="append", metavar="PLAYER",
                        help="measure only these players (repeatable)")
    parser.add_argument("--spectrum-hidden-too", action="store_true",
                        help="also measure Kalvena with its spectrum hidden, to see its share")
    parser.add_argument("--program", help="measure this Kalvena, built elsewhere, instead "
                        "of building the working tree")
    parser.add_argument("--before", metavar="PROGRAM",
                        help="also measure this other Kalvena program as \"Kalvena before\", "
                        "for a change's effect in the same run")
    args = parser.parse_args()

    install_others()
    prefix = tempfile.mkdtemp(prefix="kalvena-prefix-")
    try:
        if args.program:
            program = os.path.abspath(args.program)
            built_from = f"{program} (built elsewhere; the checkout is at {source_state()})"
        else:
            program, built_from = build_and_install(build_folder(args), prefix, args.rev)
        players = [kalvena_player(program),
                   pb.Player("mpv", ["mpv", "--no-video", "{url}"]),
                   pb.Player("ffplay", ["ffplay", "-nodisp", "{url}"]),
                   goodvibes_player(),
                   pb.Player("mpg123", ["mpg123", "-q", "-o", "pulse", "{url}"])]
        if args.spectrum_hidden_too:
            players.insert(1, kalvena_player(program, spectrum=False))
        if args.before:
            players.insert(1, kalvena_player(os.path.abspath(args.before),
                                             name="Kalvena before"))
        if args.only:
            players = [p for p in players if p.name in args.only]
        with pb.Session(need_display=True) as s:
            results = pb.run(s.bench, players, args.reps, args.seconds)
            listing = open_big_list(s.bench, program, args.list_reps) \
                if any(p.name == "Kalvena" for p in players) and args.list_reps else None
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"built_from": built_from, "players": results, "list": listing}, f,
                      indent=1)

    summary = pb.medians(results, players)
    print()
    print(f"Kalvena built from {built_from}.")
    print()
    print(pb.table(summary))
    print()
    print(pb.first_sounds(results, players))
    if "Kalvena" in summary and len(summary) > 1:
        print()
        print(goals(summary))
    print()
    if listing is None:
        pass
    elif listing["times"]:
        print(f"Opening a {LIST_STATIONS}-station list (`kalvena lista.isr` to the caption "
              f"\"{LIST_CAPTION}\"): median {statistics.median(listing['times']) * 1000:.0f} ms "
              f"over {len(listing['times'])}/{listing['reps']} launches, peak RSS "
              f"{statistics.median(listing['peaks']):.0f} MB, load average "
              f"{min(listing['loads']):.1f}–{max(listing['loads']):.1f}.")
    else:
        print(f"Opening a {LIST_STATIONS}-station list: the caption never appeared.")


if __name__ == "__main__":
    main()
