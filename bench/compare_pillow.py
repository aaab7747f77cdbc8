#!/usr/bin/python3
"""Decodes the same 5,000 synthetic sprites with our decoder and with Pillow's PCX decoder,
in one run, and prints both times and the ratio. Given mvtool too, times the whole
`mvtool sff verify` process on the same archive against Pillow decoding in-process.
Usage: compare_pillow.py SPRITEBENCH [MVTOOL]"""
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image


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


def main():
    bench = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "synthetic.sff")
        result = subprocess.run(
            [bench, "--benchmark_filter=DecodeSynthetic5000", "--benchmark_format=json",
             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
            env=dict(os.environ, MV_BENCH_DUMP=dump), check=True, capture_output=True, text=True)
        runs = json.loads(result.stdout)["benchmarks"]
        ours = next(b["real_time"] for b in runs if b.get("aggregate_name") == "median")
        sprites = payloads(dump)
        verify = None
        if len(sys.argv) > 2:
            def verify_once():
                start = time.perf_counter()
                subprocess.run([sys.argv[2], "sff", "verify", dump], check=True,
                               capture_output=True)
                return (time.perf_counter() - start) * 1000.0
            verify = sorted(verify_once() for _ in range(5))[2]

    def pillow_once():
        start = time.perf_counter()
        for p in sprites:
            image = Image.open(io.BytesIO(p))
            image.load()
        return (time.perf_counter() - start) * 1000.0

    pillow = sorted(pillow_once() for _ in range(5))[2]
    print(f"sprites: {len(sprites)}")
    print(f"ours   (median of 5): {ours:8.2f} ms")
    print(f"Pillow (median of 5): {pillow:8.2f} ms")
    print(f"ratio: {pillow / ours:.1f}x")
    if verify is not None:
        print(f"mvtool sff verify, whole process (median of 5): {verify:8.2f} ms")
        print(f"ratio to Pillow: {pillow / verify:.1f}x")


if __name__ == "__main__":
    main()
