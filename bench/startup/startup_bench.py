#!/usr/bin/env python3
"""Start-up benchmark: the program against a bare one-label Qt window.

Both are started interleaved, each in a fresh temporary directory (so the
program creates Calendar.ini as on a first start), with no session bus and
LC_TIME=ja_JP.UTF-8, under a private Xvfb and on the offscreen platform. Each
run is timed from just before fork() to the moment the child reports that its
first frame has been painted and flushed (CALENDAR_REPORT_FIRST_FRAME, see
src/platform/first_frame.h); its peak RSS comes from wait4(). The medians of
each, and the program's ratios to the bare window, are printed.
"""

import argparse
import os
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
           if k not in ("LC_ALL", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                        "SESSION_MANAGER")}
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent"
    env["LC_TIME"] = "ja_JP.UTF-8"
    env["CALENDAR_REPORT_FIRST_FRAME"] = "1"
    env.update(extra)
    return env


def measure(platform, programs, env, rounds, warmup):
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


def report(platform, results, reference, subject, extra=()):
    def medians(name):
        times = [t for t, _, _ in results[name]]
        rss = [k for _, k, _ in results[name]]
        cpu = [c for _, _, c in results[name]]
        return (statistics.median(times), min(times), max(times), statistics.median(rss) / 1024,
                statistics.median(cpu))

    print(f"\n{platform}: {len(results[reference])} rounds")
    print(f"  {'':14} {'first frame ms':>15} {'(min':>8} {'max)':>8} {'peak RSS MiB':>13}"
          f" {'CPU ms':>8}")
    figures = {}
    for name in (reference, *extra, subject):
        t, lo, hi, m, c = medians(name)
        figures[name] = (t, m, c)
        print(f"  {name:14} {t:15.1f} {lo:8.1f} {hi:8.1f} {m:13.1f} {c:8.1f}")
    rt, rm, rc = (figures[subject][i] / figures[reference][i] for i in range(3))
    print(f"  {'ratio':14} {rt:15.3f} {'':8} {'':8} {rm:13.3f} {rc:8.3f}")
    for name in extra:
        et, em, ec = (figures[name][i] / figures[reference][i] for i in range(3))
        print(f"  {name + ' ratio':14} {et:15.3f} {'':8} {'':8} {em:13.3f} {ec:8.3f}")
    return rt, rm


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the Calendar executable")
    parser.add_argument("--bare", required=True, help="the bare one-label window")
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("--platform", action="append", choices=["xvfb", "offscreen"],
                        help="platform to measure on (default: both)")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="extra environment for both programs")
    parser.add_argument("--breakdown", action="store_true",
                        help="also run the bare window showing the program's Japanese texts "
                             "in its font (bare --japanese), the share drawing Japanese costs")
    args = parser.parse_args()
    added_env = dict(item.split("=", 1) for item in args.env)
    programs = [("bare", [os.path.abspath(args.bare)], False),
                ("Calendar", [os.path.abspath(args.program)], True)]
    extra = ("bare+ja",) if args.breakdown else ()
    if args.breakdown:
        programs.insert(1, ("bare+ja", [os.path.abspath(args.bare), "--japanese"], False))

    summary = []
    for platform in args.platform or ["xvfb", "offscreen"]:
        xvfb = None
        try:
            if platform == "xvfb":
                xvfb, display = start_xvfb()
                env = base_environment({"QT_QPA_PLATFORM": "xcb", "DISPLAY": display, **added_env})
            else:
                env = base_environment({"QT_QPA_PLATFORM": "offscreen", **added_env})
            results = measure(platform, programs, env, args.rounds, args.warmup)
            summary.append((platform, *report(platform, results, "bare", "Calendar", extra)))
        finally:
            if xvfb is not None:
                xvfb.terminate()
                xvfb.wait()

    print("\nsummary (Calendar / bare, medians): goal time <= 1.15, peak RSS <= 1.10")
    for platform, rt, rm in summary:
        print(f"  {platform:10} time {rt:.3f}   peak RSS {rm:.3f}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RunError as error:
        print(f"startup_bench: {error}", file=sys.stderr)
        sys.exit(1)
