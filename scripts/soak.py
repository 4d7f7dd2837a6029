#!/usr/bin/env python3
"""Soak run of the real game (not a CI step).

Plays the game under a private Xvfb for a given number of minutes with random held keys, so
that it wanders through the title, the stage select, the stages and the result screen. Each
run starts either at the title or straight in a stage (SOLVANE_ACTION_STAGE), in normal or high
quality; a run that ends normally is followed by the next. Every 10 s the game's resident size
is sampled. At the end it reports the runs, crashes (ended by a signal), failures (a non-zero
exit status), hangs (the picture froze for --hang-seconds while keys were pressed) and the RSS
slope of each run after its first minute. Exits non-zero on any crash, failure or hang.

    python3 scripts/soak.py --minutes 10 [--tree build/tree] [--seed N] [--report soak.txt]
"""

import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SAMPLE_SECONDS = 10
PICTURE_SECONDS = 5
WARM_UP_SECONDS = 30

# Keys and how often each is chosen when a key goes down. Escape is rare and only tapped: it
# ends a stage (to the result) and quits from the title, stage select and result screen.
KEY_WEIGHTS = [
    ("Up", 6), ("Down", 3), ("Left", 4), ("Right", 4), ("z", 7), ("x", 2), ("space", 1),
    ("Return", 1), ("f", 0.2), ("Escape", 0.4),
]


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp",
         "-noreset", "+extension", "GLX", "+extension", "RANDR"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def picture_hash(display):
    """A hash of the game window's area of the screen, or None when it cannot be read."""
    shot = subprocess.run(["import", "-window", "root", "-crop", "640x480+0+0", "rgb:-"],
                          env=dict(os.environ, DISPLAY=display), capture_output=True, check=False)
    if shot.returncode != 0 or not shot.stdout:
        return None
    return hashlib.sha1(shot.stdout).hexdigest()


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def slope_mb_per_minute(samples):
    """Least-squares slope of (seconds, kB) samples, in MB per minute; None for too few."""
    if len(samples) < 6:
        return None
    n = len(samples)
    mean_t = sum(t for t, _ in samples) / n
    mean_r = sum(r for _, r in samples) / n
    var = sum((t - mean_t) ** 2 for t, _ in samples)
    if var == 0:
        return None
    cov = sum((t - mean_t) * (r - mean_r) for t, r in samples)
    return cov / var * 60 / 1024


class Run:
    def __init__(self, number, stage, high_quality):
        self.number = number
        self.stage = stage
        self.high_quality = high_quality
        self.start = time.monotonic()
        self.samples = []
        self.outcome = None
        self.detail = ""
        self.scenes = ""

    def describe(self):
        start = "title" if self.stage is None else f"stage {self.stage}"
        quality = " hq" if self.high_quality else ""
        seconds = (self.end - self.start) if hasattr(self, "end") else 0
        steady = [(t, r) for t, r in self.samples if t >= WARM_UP_SECONDS]
        slope = slope_mb_per_minute(steady)
        peak = max((r for _, r in self.samples), default=0) / 1024
        slope_text = "n/a" if slope is None else f"{slope:+.2f} MB/min"
        return (f"run {self.number}: from {start}{quality}, {seconds:.0f} s, {self.outcome}, "
                f"peak RSS {peak:.0f} MB, RSS slope after {WARM_UP_SECONDS} s {slope_text}"
                + (f"; {self.scenes}" if self.scenes else "")
                + (f" ({self.detail})" if self.detail else ""))


def play(args, rng, display, data_dir, run, deadline):
    env = dict(os.environ, DISPLAY=display, SOLVANE_NO_MESSAGE_BOX="1")
    env.pop("SOLVANE_ACTION_STAGE", None)
    if run.stage is not None:
        env["SOLVANE_ACTION_STAGE"] = str(run.stage)
    argv = ["./solvane"] + (["hq"] if run.high_quality else [])
    err_path = os.path.join(data_dir, f".soak-stderr-{run.number}")
    with open(err_path, "wb") as err, open(os.devnull, "wb") as out:
        game = subprocess.Popen(argv, cwd=data_dir, env=env, stdout=out, stderr=err,
                                start_new_session=True)
    held = set()
    next_sample = time.monotonic()
    next_picture = time.monotonic() + PICTURE_SECONDS
    last_picture = None
    unchanged_since = time.monotonic()
    keys = [k for k, _ in KEY_WEIGHTS]
    weights = [w for _, w in KEY_WEIGHTS]
    while game.poll() is None and time.monotonic() < deadline:
        now = time.monotonic()
        if now >= next_sample:
            rss = resident_kb(game.pid)
            if rss is not None:
                run.samples.append((now - run.start, rss))
            next_sample = now + SAMPLE_SECONDS
        if now >= next_picture:
            picture = picture_hash(display)
            if picture is None:
                pass
            elif picture != last_picture:
                last_picture = picture
                unchanged_since = now
            elif now - unchanged_since > args.hang_seconds:
                run.outcome = "HANG"
                run.detail = f"the picture did not change for {args.hang_seconds} s"
                break
            next_picture = now + PICTURE_SECONDS
        # One change of the held keys: let one go, or press another.
        if held and rng.random() < 0.45:
            key = rng.choice(sorted(held))
            xdotool(display, "keyup", key)
            held.discard(key)
        else:
            key = rng.choices(keys, weights)[0]
            if key in ("Escape", "f", "Return"):
                xdotool(display, "keydown", key)
                time.sleep(0.3)
                xdotool(display, "keyup", key)
            elif key not in held:
                xdotool(display, "keydown", key)
                held.add(key)
        time.sleep(rng.uniform(0.2, 1.5))
    for key in held:
        xdotool(display, "keyup", key)
    if run.outcome is None and game.poll() is None:
        # Time is up: leave through the menus as a player would, by Escape.
        for _ in range(30):
            xdotool(display, "keydown", "Escape")
            time.sleep(0.5)
            xdotool(display, "keyup", "Escape")
            try:
                game.wait(timeout=1)
                break
            except subprocess.TimeoutExpired:
                pass
    if game.poll() is None:
        if run.outcome is None:
            run.outcome = "HANG"
            run.detail = "did not end on Escape"
        os.killpg(game.pid, signal.SIGKILL)
        game.wait()
    elif run.outcome is None:
        code = game.returncode
        if code < 0:
            run.outcome = "CRASH"
            run.detail = f"signal {-code}"
        elif code > 0:
            run.outcome = "FAILED"
            run.detail = f"exit status {code}"
        else:
            run.outcome = "ended normally"
    if run.outcome in ("CRASH", "FAILED", "HANG"):
        with open(err_path, "rb") as err:
            tail = err.read().decode(errors="replace").strip().splitlines()[-5:]
        if tail:
            run.detail += "; stderr: " + " | ".join(tail)
    run.end = time.monotonic()
    run.scenes = scenes_seen(os.path.join(data_dir, "Ogre.log"))


def scenes_seen(log_path):
    """Which scenes a run went through, from the lines the scenes log as they start and end."""
    try:
        with open(log_path, errors="replace") as log:
            text = log.read()
    except OSError:
        return ""
    stages = {}
    for index in re.findall(r"Stage (\d): the player enters", text):
        stages[index] = stages.get(index, 0) + 1
    played = " ".join(f"{k}x{v}" for k, v in sorted(stages.items())) or "none"
    ended = len(re.findall(r"Stage \d ends: ", text))
    return (f"title {text.count('Title scene begins')}, stage select {text.count('Stage select: ')}, "
            f"stages played {played}, plays ended {ended}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--tree", default=os.path.join(os.path.dirname(__file__), "..", "build", "tree"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--hang-seconds", type=float, default=60)
    parser.add_argument("--report", default=None, help="also write the report to this file")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    tree = os.path.abspath(args.tree)
    if not os.path.isfile(os.path.join(tree, "data", "solvane")):
        sys.exit(f"no game in {tree}/data: build it first (bash scripts/build.sh)")
    scratch = tempfile.mkdtemp(prefix="solvane-soak-")
    shutil.copytree(tree, os.path.join(scratch, "tree"), symlinks=True)
    data_dir = os.path.join(scratch, "tree", "data")
    server, display = start_xvfb()
    began = time.monotonic()
    deadline = began + args.minutes * 60
    runs = []
    try:
        while time.monotonic() < deadline - 5:
            stage = None if rng.random() < 0.5 else rng.randrange(5)
            run = Run(len(runs) + 1, stage, rng.random() < 0.3)
            runs.append(run)
            play(args, rng, display, data_dir, run, deadline)
            print(run.describe(), flush=True)
    finally:
        server.terminate()
        server.wait()
    wall = time.monotonic() - began
    bad = [r for r in runs if r.outcome in ("CRASH", "FAILED", "HANG")]
    steady = [r for r in runs if slope_mb_per_minute([s for s in r.samples if s[0] >= WARM_UP_SECONDS]) is not None]
    longest = max(runs, key=lambda r: r.end - r.start) if runs else None
    lines = [
        f"soak: {wall / 60:.1f} min with seed {seed}, tree {tree}",
        f"runs: {len(runs)}, ended normally: {sum(r.outcome == 'ended normally' for r in runs)}, "
        f"crashes: {sum(r.outcome == 'CRASH' for r in runs)}, failures: {sum(r.outcome == 'FAILED' for r in runs)}, "
        f"hangs: {sum(r.outcome == 'HANG' for r in runs)}",
        f"RSS samples: {sum(len(r.samples) for r in runs)}, runs long enough for a slope: {len(steady)}",
    ]
    if longest:
        lines.append("longest " + longest.describe())
    lines += [r.describe() for r in runs]
    report = "\n".join(lines)
    print(report)
    if args.report:
        with open(args.report, "w") as out:
            out.write(report + "\n")
    if bad:
        print(f"kept for a look: {scratch}", file=sys.stderr)
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
