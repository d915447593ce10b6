#!/usr/bin/env python3
"""Start-up benchmark: the program against bare one-label Qt windows.

The program, a bare window ("bare", the label "Calendar" in Qt's default
font) and the reference ("ref", Japanese texts in an installed Japanese face
asked for by name: what any Qt window drawing Japanese costs) are started
interleaved, each in a fresh temporary directory (so the program creates
Calendar.ini as on a first start), with no session bus and a Japanese locale
(LANG=ja_JP.UTF-8), under a private Xvfb and on the offscreen platform, with
three font sets: "minimal" (DejaVu and IPA Gothic alone, a minimal Japanese
desktop, through a private fontconfig file), "lab" (the machine's own fonts,
what scripts/setup installs) and "full" (a Japanese desktop's ~2,600 fonts,
see fonts.sh). Each run is
timed from just before fork() to the moment the child reports that its first
frame has been painted and flushed (CALENDAR_REPORT_FIRST_FRAME, see
src/platform/system/first_frame.h); its peak RSS comes from wait4(). The medians of
each, and the ratios, are printed, with the instructions each executes up to
that frame (one run under callgrind), a figure a busy machine does not move.
"""

import argparse
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARKER = b"first-frame "
TIMEOUT_S = 30.0


class RunError(RuntimeError):
    pass


def run_once(argv, env, check_ini):
    """Starts `argv` once; returns (milliseconds to first frame, peak RSS in
    KiB, CPU milliseconds used by the child until it ended)."""
    program = argv[0]
    workdir = tempfile.mkdtemp(prefix="startup-bench-")
    try:
        read_fd, write_fd = os.pipe()
        start = time.monotonic_ns()
        pid = os.fork()
        if pid == 0:  # child
            try:
                os.close(read_fd)
                os.chdir(workdir)
                null = os.open(os.devnull, os.O_RDWR)
                os.dup2(null, 0)
                os.dup2(null, 1)
                os.dup2(write_fd, 2)
                os.execve(program, argv, env)
            finally:
                os._exit(127)
        os.close(write_fd)
        output = b""
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                os.kill(pid, signal.SIGKILL)
                break
            ready, _, _ = select.select([read_fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(read_fd, 65536)
            if not chunk:
                break
            output += chunk
        os.close(read_fd)
        _, status, usage = os.wait4(pid, 0)
        frame_ns = None
        for line in output.splitlines():
            if line.startswith(MARKER):
                frame_ns = int(line[len(MARKER):])
        if frame_ns is None or not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            raise RunError(f"{program}: no first frame (status {status}):\n"
                           + output.decode(errors="replace"))
        if check_ini and not os.path.isfile(os.path.join(workdir, "Calendar.ini")):
            raise RunError(f"{program}: Calendar.ini was not created")
        cpu_ms = (usage.ru_utime + usage.ru_stime) * 1000
        return (frame_ns - start) / 1e6, usage.ru_maxrss, cpu_ms
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def start_xvfb():
    """Starts a private Xvfb on a free display; returns (process, DISPLAY)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    ready, _, _ = select.select([read_fd], [], [], 10)
    while ready:
        chunk = os.read(read_fd, 64)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
        ready, _, _ = select.select([read_fd], [], [], 10)
    os.close(read_fd)
    if not number.strip():
        xvfb.kill()
        raise RunError("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()



def base_environment(extra):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LC_") and k not in (
               "LANG", "LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
               "SESSION_MANAGER", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FC_LANG")}
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent"
    env["CALENDAR_REPORT_FIRST_FRAME"] = "1"
    env.update(extra)
    return env


def minimal_fonts(env):
    """Writes the fontconfig file of the "minimal" font set: the folders of
    DejaVu Sans and of IPA Gothic (fonts-dejavu-core and -extra,
    fonts-ipafont-gothic: IPAGothic and IPAPGothic) and nothing else, with the
    system's rules (conf.d) and a cache of its own, built here rather than in
    the first measured start. Returns the file's path."""
    folders = []
    for family in ("DejaVu Sans", "IPAGothic"):
        files = subprocess.run(["fc-list", "-f", "%{file}\\n", family], env=env, check=True,
                               capture_output=True, text=True).stdout.split()
        if not files:
            raise RunError(f"the minimal font set needs {family}, which is not installed")
        folders += sorted({os.path.dirname(f) for f in files} - set(folders))
    root = os.path.join(tempfile.gettempdir(), f"startup-bench-fonts-{os.getuid()}")
    os.makedirs(os.path.join(root, "cache"), exist_ok=True)
    conf = os.path.join(root, "minimal.conf")
    dirs = "".join(f"  <dir>{folder}</dir>\n" for folder in folders)
    with open(conf, "w") as out:
        out.write('<?xml version="1.0"?>\n'
                  '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                  f"<fontconfig>\n{dirs}"
                  f"  <cachedir>{os.path.join(root, 'cache')}</cachedir>\n"
                  '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n'
                  "</fontconfig>\n")
    subprocess.run(["fc-cache"], env={**env, "FONTCONFIG_FILE": conf}, check=True,
                   stdout=subprocess.DEVNULL)
    return conf


def font_count(env):
    listed = subprocess.run(["fc-list"], env=env, check=True, capture_output=True).stdout
    return len(listed.splitlines())


def listed_family(face, env):
    """The name fontconfig (and so Qt) lists `face` under in this locale, so
    that the reference asks for it as an application would; None when the face
    is not installed."""
    listed = subprocess.run(["fc-list", "-f", "%{family[0]}\\n", face], env=env, check=True,
                            capture_output=True, text=True).stdout.split("\n")
    return listed[0] if listed and listed[0] else None


def instructions(argv, env, keep=None):
    """Instructions executed up to the first frame (the probe ends the run
    there), counted by callgrind in a fresh directory; the profile is kept as
    `keep` when that is given (callgrind_annotate --inclusive=yes reads it)."""
    workdir = tempfile.mkdtemp(prefix="startup-bench-")
    try:
        out = os.path.join(workdir, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *argv],
                       env=env, cwd=workdir, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        if keep:
            shutil.copyfile(out, keep)
        with open(out) as dump:
            for line in dump:
                found = re.match(r"(?:summary|totals): (\d+)", line)
                if found:
                    return int(found.group(1))
        raise RunError(f"{argv[0]}: no instruction count in {out}")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def measure(programs, env, rounds, warmup):
    """Runs every program `warmup` times unmeasured, then `rounds` interleaved
    rounds, alternating the order each round. Returns {name: [(ms, kib, cpu)]}."""
    results = {name: [] for name, _, _ in programs}
    for _ in range(warmup):
        for _, argv, check in programs:
            run_once(argv, env, check)
    for r in range(rounds):
        order = programs if r % 2 == 0 else list(reversed(programs))
        for name, argv, check in order:
            results[name].append(run_once(argv, env, check))
    return results


def report(title, results, counts, names):
    """Prints the medians of each program and the ratios of each to the ones
    before it; returns {name: (ms, MiB, CPU ms, instructions)}."""
    figures = {}
    print(f"\n{title}: {len(results[names[0]])} rounds")
    print(f"  {'':16} {'first frame ms':>15} {'(min':>8} {'max)':>8} {'peak RSS MiB':>13}"
          f" {'CPU ms':>8} {'M instructions':>15}")
    for name in names:
        times = [t for t, _, _ in results[name]]
        rss = statistics.median(k for _, k, _ in results[name]) / 1024
        cpu = statistics.median(c for _, _, c in results[name])
        count = counts.get(name)
        figures[name] = (statistics.median(times), rss, cpu, count)
        shown = f"{count / 1e6:15.1f}" if count else f"{'-':>15}"
        print(f"  {name:16} {figures[name][0]:15.1f} {min(times):8.1f} {max(times):8.1f}"
              f" {rss:13.1f} {cpu:8.1f} {shown}")
    for i, subject in enumerate(names):
        for reference in names[:i]:
            s, r = figures[subject], figures[reference]
            ratio = (f"{s[3] / r[3]:15.3f}" if s[3] and r[3] else f"{'-':>15}")
            print(f"  {subject + ' / ' + reference:16} {s[0] / r[0]:15.3f} {'':8} {'':8}"
                  f" {s[1] / r[1]:13.3f} {s[2] / r[2]:8.3f} {ratio}")
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the Calendar executable")
    parser.add_argument("--bare", required=True, help="the bare one-label window")
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("--platform", action="append", choices=["xvfb", "offscreen"],
                        help="platform to measure on (default: both)")
    parser.add_argument("--fonts", action="append", choices=["minimal", "lab", "full"],
                        help="font set to measure with (default: minimal and lab, and full "
                             "when --full-fonts is given)")
    parser.add_argument("--full-fonts", metavar="FONTS.CONF",
                        help="the fontconfig file of the full font set (made by fonts.sh)")
    parser.add_argument("--face", default="IPAPGothic",
                        help="the reference's face, by any of its names (default: IPAPGothic, "
                             "the program's designed face as installed)")
    parser.add_argument("--lang", default="ja_JP.UTF-8", help="LANG for every run")
    parser.add_argument("--no-instructions", action="store_true",
                        help="skip the instruction counts (callgrind)")
    parser.add_argument("--before", metavar="PROGRAM",
                        help="another build of the program (an earlier commit's), measured "
                             "interleaved with the others as \"before\"")
    parser.add_argument("--profiles", metavar="DIR",
                        help="keep each callgrind profile there, as PLATFORM-FONTS-NAME.callgrind")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="extra environment for every program")
    parser.add_argument("--breakdown", action="store_true",
                        help="also run the bare window showing the reference's Japanese texts "
                             "in the program's font (bare --japanese)")
    args = parser.parse_args()
    added_env = dict(item.split("=", 1) for item in args.env)
    font_sets = args.fonts or ["minimal", "lab"] + (["full"] if args.full_fonts else [])
    if "full" in font_sets and not args.full_fonts:
        parser.error("the full font set needs --full-fonts (bench/startup/run makes it)")

    summary = []
    for fonts in font_sets:
        font_env = {"LANG": args.lang, **added_env}
        if fonts == "full":
            font_env["FONTCONFIG_FILE"] = os.path.abspath(args.full_fonts)
        elif fonts == "minimal":
            font_env["FONTCONFIG_FILE"] = minimal_fonts(base_environment({}))
        probe_env = base_environment(font_env)
        face = listed_family(args.face, probe_env)
        if face is None:
            raise RunError(f"the reference's face {args.face} is not installed")
        print(f"\nfonts {fonts}: {font_count(probe_env)} fonts (fc-list); "
              f"the reference asks for \"{face}\"")
        bare = os.path.abspath(args.bare)
        programs = [("bare", [bare], False), ("ref", [bare, "--face", face], False)]
        if args.breakdown:
            programs.append(("bare+ja", [bare, "--japanese"], False))
        if args.before:
            programs.append(("before", [os.path.abspath(args.before)], True))
        programs.append(("Calendar", [os.path.abspath(args.program)], True))
        names = [name for name, _, _ in programs]
        for platform in args.platform or ["xvfb", "offscreen"]:
            xvfb = None
            try:
                if platform == "xvfb":
                    xvfb, display = start_xvfb()
                    env = base_environment({"QT_QPA_PLATFORM": "xcb", "DISPLAY": display,
                                            **font_env})
                else:
                    env = base_environment({"QT_QPA_PLATFORM": "offscreen", **font_env})
                results = measure(programs, env, args.rounds, args.warmup)
                if args.profiles:
                    os.makedirs(args.profiles, exist_ok=True)

                def kept(name):
                    return (os.path.join(args.profiles, f"{platform}-{fonts}-{name}.callgrind")
                            if args.profiles else None)

                counts = ({} if args.no_instructions else
                          {name: instructions(argv, env, kept(name))
                           for name, argv, _ in programs})
                figures = report(f"{platform}, fonts {fonts}", results, counts, names)
                summary.append((platform, fonts, figures["Calendar"], figures["ref"]))
                if args.before:
                    summary.append((platform, fonts + " before", figures["before"], figures["ref"]))
            finally:
                if xvfb is not None:
                    xvfb.terminate()
                    xvfb.wait()

    print("\nsummary (Calendar / ref, medians): goals instructions <= 1.03, time <= 1.05 "
          "(minimal fonts), peak RSS <= 1.05")
    for platform, fonts, subject, reference in summary:
        count = (f"   instructions {subject[3] / reference[3]:.3f}"
                 f" ({subject[3] / 1e6:.1f} M / {reference[3] / 1e6:.1f} M)"
                 if subject[3] and reference[3] else "")
        print(f"  {platform:10} {fonts:14} time {subject[0] / reference[0]:.3f}"
              f" ({subject[0]:.1f} / {reference[0]:.1f} ms)   peak RSS"
              f" {subject[1] / reference[1]:.3f}{count}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RunError as error:
        print(f"startup_bench: {error}", file=sys.stderr)
        sys.exit(1)
