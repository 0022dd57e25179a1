#!/usr/bin/env python3
"""The Debian package on this machine, from a clean state back to the same clean state.

    check_package.py --build-dir build-asan [--deb build-deb/kalvena_<version>_<arch>.deb]

The version is the build's: CMAKE_PROJECT_VERSION in the build tree's CMakeCache.txt, from
project() in CMakeLists.txt. The .deb is build-deb/kalvena_<version>_*.deb unless named.

1. Any kalvena package already here is purged, so the install starts clean.
2. The machine's files are listed: everything under /usr, /etc, /opt, /srv and /var but the
   package manager's own records, caches and logs; and the desktop, MIME and icon caches the
   package touches are read.
3. apt-get installs the .deb with what it depends on. It is installed at the build's version,
   its files are intact (dpkg --verify), and the dpkg triggers of desktop-file-utils,
   shared-mime-info and gtk-update-icon-cache have taken it in: an .isr file is an
   application/x-kalvena-isr file and opens with kalvena.desktop.
4. The end-to-end test runs against the installed /usr/bin/kalvena (test_installed_program
   with KALVENA_INSTALLED_PREFIX=/usr, through ctest in --build-dir so its sound and stream
   servers start): desktop entry, AppStream data, start with an empty home, sound at the
   sink, caption, a second start giving way, MPRIS, a clean close.
5. apt-get purge removes it. dpkg keeps no record of it, none of its files is left, the
   caches no longer name it, and the machine's files are as listed in 2. The user's own files
   (the test's home, a temporary folder) are not looked at.

Needs root, or sudo. Ends with the line 'N passed, N failed'.
"""
import argparse
import glob
import hashlib
import os
import subprocess
import sys
import tempfile

PACKAGE = "kalvena"
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SUDO = [] if os.geteuid() == 0 else ["sudo"]
APT = SUDO + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q",
              "-o", "DPkg::Lock::Timeout=600"]

ROOTS = ["/usr", "/etc", "/opt", "/srv", "/var"]
# The package manager's records and downloads, caches that are rebuilt at will, logs, mail
# and temporary files: they change with every apt run and say nothing about the package.
# What dpkg keeps of the package itself is checked on its own (dpkg_records).
SKIPPED = ["/var/lib/dpkg", "/var/lib/apt", "/var/cache", "/var/log", "/var/tmp", "/var/mail",
           "/var/spool", "/var/backups"]
# Caches that triggers rebuild when the package comes and goes.
MIME_CACHES = ["mime.cache", "globs", "globs2", "icons", "generic-icons", "subclasses",
               "aliases", "types", "magic", "treemagic", "XMLnamespaces"]
CACHES = (["/usr/share/applications/mimeinfo.cache"] +
          [f"/usr/share/mime/{name}" for name in MIME_CACHES] +
          ["/usr/share/icons/hicolor/icon-theme.cache"])
MIME_TYPE = "application/x-kalvena-isr"

results = []


def check(ok, what, detail=""):
    results.append(bool(ok))
    print(f"{'ok  ' if ok else 'FAIL'} - {what}" + (f"\n       {detail}" if detail and not ok
                                                     else ""), flush=True)
    return ok


def run(cmd, env=None, check_rc=True):
    print("$ " + " ".join(cmd), flush=True)
    proc = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    if check_rc and proc.returncode != 0:
        print(proc.stdout)
        raise SystemExit(f"check_package: {cmd[0]} ... failed with {proc.returncode}")
    return proc


def package_state(name):
    """'ii 1.0' style: dpkg's status abbreviation and the version, or '' when unknown."""
    proc = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}|${Version}", name],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if proc.returncode != 0:
        return ""
    status, _, version = proc.stdout.partition("|")
    return f"{status.strip()} {version}".strip()


def installed_packages():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${binary:Package}|${db:Status-Abbrev}|"
                          "${Version}\n"], stdout=subprocess.PIPE, text=True, check=True).stdout
    states = {}
    for line in out.splitlines():
        name, status, version = line.split("|", 2)
        if status.strip() not in ("un", "pn"):
            states[name] = (status.strip(), version)
    return states


def files_of(name):
    proc = subprocess.run(["dpkg", "-L", name], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)
    return set(proc.stdout.split("\n")) - {""} if proc.returncode == 0 else set()


def skipped(path):
    return any(path == s or path.startswith(s + "/") for s in SKIPPED) or \
        "/__pycache__" in path  # Python's byte code, written by any Python run as root


def machine_files():
    paths = set(ROOTS)
    for root in ROOTS:
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not skipped(os.path.join(folder, d))]
            for name in dirs + files:
                path = os.path.join(folder, name)
                if not skipped(path):
                    paths.add(path)
    return paths


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def snapshot():
    caches = {}
    for path in CACHES:
        data = read(path)
        caches[path] = None if data is None else hashlib.sha256(data).hexdigest()
    return {"files": machine_files(), "packages": installed_packages(), "caches": caches}


def dpkg_records():
    return sorted(glob.glob(f"/var/lib/dpkg/info/{PACKAGE}.*") +
                  glob.glob(f"/var/lib/dpkg/info/{PACKAGE}:*.*"))


def desktop_environment(home):
    """A session with an empty home: only the system's data folders count."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("XDG_") and k not in ("DESKTOP_SESSION", "KDE_FULL_SESSION",
                                                     "GNOME_DESKTOP_SESSION_ID")}
    env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_DATA_HOME=f"{home}/.local/share",
               XDG_DATA_DIRS="/usr/local/share:/usr/share", XDG_CONFIG_DIRS="/etc/xdg")
    return env


def build_version(build_dir):
    with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise SystemExit(f"check_package: no CMAKE_PROJECT_VERSION in {build_dir}/CMakeCache.txt")


def check_package_file(deb, version):
    fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends"]).stdout
    info = dict(line.split(": ", 1) for line in fields.splitlines() if ": " in line)
    check(info.get("Package") == PACKAGE, "the .deb is the kalvena package", fields)
    check(info.get("Version") == version,
          f"its version is the build's, {version} (project() in CMakeLists.txt)", fields)
    depends = [d.strip().split(" ")[0] for d in info.get("Depends", "").split(",")]
    check("lame" in depends, "it depends on lame, which records MP3", info.get("Depends", ""))
    linked = ["libc6", "libqt6widgets", "libcurl"]
    check(all(any(d.startswith(lib) for d in depends) for lib in linked),
          "its library dependencies come from the binary (shlibdeps)", info.get("Depends", ""))
    opened = ["libavcodec", "libavformat", "libavutil", "libswresample", "libsdl2"]
    check(all(any(d.startswith(lib) for d in depends) for lib in opened),
          "it depends on the FFmpeg and SDL libraries it opens itself", info.get("Depends", ""))


def check_installed(version, work):
    check(package_state(PACKAGE) == f"ii {version}", "dpkg has it installed at the build's version",
          package_state(PACKAGE))
    verify = run(SUDO + ["dpkg", "--verify", PACKAGE], check_rc=False)
    check(verify.returncode == 0 and not verify.stdout.strip(),
          "every installed file is as packaged (dpkg --verify)", verify.stdout)
    files = files_of(PACKAGE)
    for path in ["/usr/bin/kalvena", "/usr/share/applications/kalvena.desktop",
                 "/usr/share/mime/packages/kalvena-isr.xml",
                 "/usr/share/metainfo/pl.velmoor.kalvena.metainfo.xml",
                 "/usr/share/kalvena/help/kalvena.html", "/usr/share/man/man1/kalvena.1.gz",
                 "/usr/share/doc/kalvena/copyright", "/usr/share/doc/kalvena/changelog.gz"]:
        check(path in files and os.path.isfile(path), f"installed: {path}")
    scripts = [r for r in dpkg_records() if r.endswith(("preinst", "postinst", "prerm", "postrm"))]
    check(not scripts, "no maintainer scripts: the caches' own packages' triggers do the work",
          " ".join(scripts))

    # The triggers ran: the MIME database, the desktop database and the icon cache know it.
    check(os.path.isfile(f"/usr/share/mime/{MIME_TYPE}.xml"),
          "update-mime-database took in the .isr type (shared-mime-info's trigger)")
    mimeinfo = (read("/usr/share/applications/mimeinfo.cache") or b"").decode(errors="replace")
    check(f"{MIME_TYPE}=kalvena.desktop;" in mimeinfo.splitlines(),
          "update-desktop-database took in the desktop entry (desktop-file-utils' trigger)")
    if package_state("gtk-update-icon-cache").startswith("ii"):
        check(b"kalvena" in (read("/usr/share/icons/hicolor/icon-theme.cache") or b""),
              "the hicolor icon cache has its icons (gtk-update-icon-cache's trigger)")
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    env = desktop_environment(home)
    isr = os.path.join(home, "Moje stacje.isr")
    with open(isr, "w") as f:
        f.write('<list><group description="Rock"></group></list>\n')
    filetype = run(["xdg-mime", "query", "filetype", isr], env=env, check_rc=False).stdout.strip()
    check(filetype == MIME_TYPE, f"a .isr file is {MIME_TYPE} to the desktop", filetype)
    default = run(["xdg-mime", "query", "default", MIME_TYPE], env=env,
                  check_rc=False).stdout.strip()
    check(default == "kalvena.desktop", "the desktop opens .isr files with Kalvena", default)


def run_end_to_end(build_dir):
    env = dict(os.environ, KALVENA_INSTALLED_PREFIX="/usr")
    print("=== the end-to-end test against /usr/bin/kalvena ===", flush=True)
    proc = subprocess.run(["ctest", "--test-dir", build_dir, "-R", "^test_installed_program$",
                           "--verbose", "--timeout", "600"], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(proc.stdout, flush=True)
    check("Checking the copy installed in /usr" in proc.stdout,
          "test_installed_program took the packaged copy in /usr")
    check(proc.returncode == 0, "the installed program passes test_installed_program "
          "(desktop entry, AppStream, plays, caption, second start, MPRIS, clean close)")


def check_gone(before, after, package_files):
    check(package_state(PACKAGE) in ("", "un", "pn"), "dpkg no longer knows the package",
          package_state(PACKAGE))
    check(not files_of(PACKAGE), "dpkg -L lists nothing for it")
    check(not dpkg_records(), "dpkg keeps no scripts, lists or sums of it",
          " ".join(dpkg_records()))
    left = sorted(p for p in package_files
                  if os.path.lexists(p) and p not in before["files"] and p != "/.")
    check(not left, "none of the files it installed is left", " ".join(left[:20]))
    for path in ["/usr/share/kalvena", "/usr/share/doc/kalvena", f"/usr/share/mime/{MIME_TYPE}.xml"]:
        check(not os.path.lexists(path), f"gone: {path}")
    named = [path for path in CACHES if b"kalvena" in (read(path) or b"")]
    check(not named, "the desktop, MIME and icon caches no longer name it", " ".join(named))

    # What else changed on the machine: nothing but what other packages, installed or removed
    # meanwhile (the package's dependencies, or another session's apt), brought or took.
    changed = {name for name in set(before["packages"]) | set(after["packages"])
               if name != PACKAGE and before["packages"].get(name) != after["packages"].get(name)}
    theirs = set()
    for name in changed:
        theirs |= files_of(name)
    if changed:
        print(f"       packages that changed meanwhile: {' '.join(sorted(changed))}")
    added = sorted(p for p in after["files"] - before["files"] if p not in theirs)
    removed = sorted(p for p in before["files"] - after["files"] if p not in theirs)
    check(not added, "no file or folder is new on the machine", "\n       ".join(added[:30]))
    check(not removed, "no file or folder of the machine went missing",
          "\n       ".join(removed[:30]))
    if not changed:
        differ = [path for path in CACHES if before["caches"][path] != after["caches"][path]]
        check(not differ, "the caches are byte for byte as before the install",
              " ".join(differ))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", required=True,
                        help="a configured and built tree with test_installed_program")
    parser.add_argument("--deb", help="the package file (build-deb/kalvena_<version>_*.deb)")
    args = parser.parse_args()
    args.version = build_version(args.build_dir)
    if args.deb:
        deb = os.path.abspath(args.deb)
    else:
        found = glob.glob(os.path.join(REPO, "build-deb", f"{PACKAGE}_{args.version}_*.deb"))
        if len(found) != 1:
            raise SystemExit(f"check_package: no single build-deb/{PACKAGE}_{args.version}_*.deb "
                             "(scripts/build-deb.sh makes it)")
        deb = os.path.abspath(found[0])

    print("=== the package file ===", flush=True)
    check_package_file(deb, args.version)

    print("=== a clean state ===", flush=True)
    if package_state(PACKAGE):
        run(APT + ["purge", PACKAGE])
    check(not package_state(PACKAGE) or package_state(PACKAGE).startswith(("un", "pn")),
          "no kalvena package on the machine before the install", package_state(PACKAGE))
    before = snapshot()
    print(f"       {len(before['files'])} files and folders listed", flush=True)

    package_files = set()
    with tempfile.TemporaryDirectory(prefix="kalvena-package-") as work:
        try:
            print("=== install ===", flush=True)
            install = run(APT + ["install", "--no-install-recommends", deb], check_rc=False)
            print(install.stdout)
            if check(install.returncode == 0, "apt-get installs the .deb and its dependencies"):
                package_files = files_of(PACKAGE)
                check_installed(args.version, work)
                run_end_to_end(os.path.abspath(args.build_dir))
        finally:
            package_files |= files_of(PACKAGE)
            print("=== purge ===", flush=True)
            purge = run(APT + ["purge", PACKAGE], check_rc=False)
            print(purge.stdout)
            check(purge.returncode == 0, "apt-get purge removes it")

    after = snapshot()
    check_gone(before, after, package_files)

    failed = results.count(False)
    print(f"package: {results.count(True)} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
