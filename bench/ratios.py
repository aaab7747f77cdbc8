#!/usr/bin/python3
"""Prints, in one run, how our readers compare with their floors and with Pillow:
  - PCX decoding of the 5,000 synthetic sprites, ours against Pillow's in-process (target >= 10x)
  - loading the synthetic sprite and sound archives in-process against a plain read of the same
    file into memory (target <= 3x)
  - the whole `mvtool sff info` process less the tool's own start-up (`mvtool --help`) against
    `cat` of the file (target <= 3x)
  - the whole `mvtool sff verify` process against Pillow decoding in-process (target >= 5x)
  - the peak memory of mv32 with the synthetic archive open, and how much its own memory
    grows against the archive's size (the bytes held once)
Usage: ratios.py BINDIR   (a release build's bin folder: SpriteBench, SoundBench, mvtool, mv32)"""
import io
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Templates",
                      "Sample")


def payloads(path):
    data = open(path, "rb").read()
    count = struct.unpack_from("<I", data, 20)[0]
    pos, out = 512, []
    for _ in range(count):
        nxt, length = struct.unpack_from("<II", data, pos)
        if length:
            out.append(data[pos + 32:nxt])
            pos = nxt
        else:
            pos += 32
    return out


def medians(bench, pattern, env=None):
    """Median real times (ms) of the benchmarks matching the pattern, by name."""
    result = subprocess.run(
        [bench, f"--benchmark_filter={pattern}", "--benchmark_format=json",
         "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        env=dict(os.environ, **(env or {})), check=True, capture_output=True, text=True)
    runs = json.loads(result.stdout)["benchmarks"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {b["run_name"].split("/")[0]: b["real_time"] * scale[b["time_unit"]]
            for b in runs if b.get("aggregate_name") == "median"}


def process_ms(command, runs=11):
    """Median wall time of the whole process, started the same way for every command."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000.0)
    return sorted(times)[runs // 2]


def pillow_ms(sprites, runs=5):
    def once():
        start = time.perf_counter()
        for p in sprites:
            Image.open(io.BytesIO(p)).load()
        return (time.perf_counter() - start) * 1000.0
    return sorted(once() for _ in range(runs))[runs // 2]


def memory_kb(mv32, definition):
    """mv32's peak resident memory and its anonymous (own, not mapped from files) memory, in
    kB, once the character is open and the window idle."""
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    process = subprocess.Popen([mv32, "-anw", definition], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        last, steady = None, 0
        for _ in range(100):  # up to 20 s: until neither has moved for a second
            time.sleep(0.2)
            with open(f"/proc/{process.pid}/status") as status:
                fields = dict(l.split(":", 1) for l in status if ":" in l)
            now = tuple(int(fields[k].split()[0]) for k in ("VmHWM", "RssAnon"))
            steady = steady + 1 if now == last else 0
            last = now
            if steady >= 5:
                break
        return last
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()


def line(name, value, unit, ratio=None, target=None):
    text = f"{name:<52}{value:9.2f} {unit}"
    if ratio is not None:
        text += f"   {ratio:5.1f}x   (target {target})"
    print(text)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bins = sys.argv[1]
    tool = lambda name: os.path.join(bins, name)
    with tempfile.TemporaryDirectory() as tmp:
        archive = os.path.join(tmp, "synthetic.sff")
        sprites = medians(tool("SpriteBench"), "DecodeSynthetic5000/|Synthetic5000File",
                          {"MV_BENCH_DUMP": archive})
        sounds = medians(tool("SoundBench"), "Synthetic2000File")
        pictures = payloads(archive)
        pillow = pillow_ms(pictures)
        cat = process_ms(["cat", archive])
        start_up = process_ms([tool("mvtool"), "--help"])
        info = process_ms([tool("mvtool"), "sff", "info", archive])
        verify = process_ms([tool("mvtool"), "sff", "verify", archive])
        size_mb = os.path.getsize(archive) / 1048576.0
        memory = None
        if os.path.exists(tool("mv32")):
            character = os.path.join(tmp, "character")
            shutil.copytree(SAMPLE, character)
            definition = os.path.join(character, "sample.def")
            sample = memory_kb(tool("mv32"), definition)
            shutil.copy(archive, os.path.join(character, "sample.sff"))
            memory = sample, memory_kb(tool("mv32"), definition)

    print(f"synthetic archive: {len(pictures)} sprites, {size_mb:.1f} MB; medians of 5 to 11 runs")
    decode = sprites["DecodeSynthetic5000"]
    line("decode every picture, ours (both cores)", decode, "ms")
    line("decode every picture, Pillow", pillow, "ms", pillow / decode, ">= 10x")
    read, load = sprites["ReadSynthetic5000File"], sprites["LoadSynthetic5000File"]
    line("plain read of the sprite archive", read, "ms")
    line("load the sprite archive", load, "ms", load / read, "<= 3x")
    read, load = sounds["ReadSynthetic2000File"], sounds["LoadSynthetic2000File"]
    line("plain read of a 2,000-sound archive", read, "ms")
    line("load the sound archive", load, "ms", load / read, "<= 3x")
    line("cat of the sprite archive, whole process", cat, "ms")
    line("mvtool --help, whole process", start_up, "ms")
    line("mvtool sff info, whole process", info, "ms")
    line("  less mvtool's start-up, against cat", info - start_up, "ms",
         (info - start_up) / cat, "<= 3x")
    line("mvtool sff verify, whole process, against Pillow", verify, "ms", pillow / verify,
         ">= 5x")
    if memory is not None:
        (sample_peak, sample_own), (peak, own) = memory
        line("mv32 peak memory, sample character", sample_peak / 1024.0, "MB")
        line("mv32 peak memory, its archive the synthetic one", peak / 1024.0, "MB")
        growth = (own - sample_own) / 1024.0
        line("  its own memory grew by, against the archive's size", growth, "MB",
             growth / size_mb, "about 1x: the bytes once")


if __name__ == "__main__":
    main()
