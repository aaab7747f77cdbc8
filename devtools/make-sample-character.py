#!/usr/bin/env python3
"""Draws and writes Sample, the small robot fighter behind the Templates menu.

Everything comes from this script: the sprites are drawn from a handful of shapes, the
sounds are synthesised, the scripts are written out below. The sprite and sound archives
are built with our own mvtool, so the template doubles as a check of those builders.

    python3 devtools/make-sample-character.py --mvtool build/bin/mvtool --out data/Templates/Sample

The output is the same byte for byte on every run. --preview DIR also writes every sprite
as a PNG, which is handy while changing a pose.
"""

import argparse
import colorsys
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

try:
    from PIL import Image
except ImportError:
    # A Python of its own (pyenv, a venv) often lacks Pillow while Debian's has it.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists(
        "/usr/bin/python3"
    ):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("make-sample-character: Pillow is needed (Debian package python3-pil)")

NAME = "sample"
VERSION_DATE = "12,15,2026"  # fixed, so that regenerating changes nothing

# ---------------------------------------------------------------------------- palette
#
# Image order, colour 0 transparent. Every part of the robot has a ramp of six entries:
# its outline, then four shades from dark to light, then a glint. The palettes recolour
# the body and accent ramps (and the glow of the eye), so every ramp sits at a fixed place.

TRANSPARENT = 0
BODY = list(range(1, 7))
ACCENT = list(range(7, 13))
METAL = list(range(13, 19))
VISOR = list(range(19, 25))
GLOW = list(range(25, 31))
STREAK = list(range(31, 34))
BACKDROP = list(range(34, 42))


def Ramp(hue, sat, val, outline_val=0.22):
    """Outline, four shades and a glint around one colour. Shadows lean towards blue and
    lose light; highlights lean towards yellow and lose saturation, as paint does."""
    hue /= 360.0
    out = []

    def Shade(h_shift, s, v):
        h = (hue + h_shift / 360.0) % 1.0
        r, g, b = colorsys.hsv_to_rgb(h, max(0.0, min(1.0, s)), max(0.0, min(1.0, v)))
        out.append((round(r * 255), round(g * 255), round(b * 255)))

    towards_blue = 1 if (hue * 360.0) % 360.0 < 240 and (hue * 360.0) % 360.0 > 60 else -1
    Shade(towards_blue * 14, min(1.0, sat + 0.15), outline_val)
    Shade(towards_blue * 9, min(1.0, sat + 0.08), val * 0.55)
    Shade(towards_blue * 4, sat, val * 0.74)
    Shade(0, sat, val * 0.90)
    Shade(-towards_blue * 5, sat * 0.78, min(1.0, val * 1.04))
    Shade(-towards_blue * 9, sat * 0.30, 1.0)
    return out


# Body, accent and glow colours of the six palettes (hue, saturation, value).
PALETTE_SCHEMES = [
    # teal body, orange accents, cyan eye: the colours of palette 1 and of the archive
    ((196, 0.62, 0.88), (24, 0.82, 0.98), (176, 0.70, 1.0)),
    # red body, gold accents
    ((356, 0.72, 0.86), (44, 0.80, 1.00), (52, 0.75, 1.0)),
    # white body, blue accents
    ((215, 0.10, 0.96), (216, 0.78, 0.92), (190, 0.70, 1.0)),
    # green body, violet accents
    ((128, 0.62, 0.80), (292, 0.58, 0.88), (58, 0.80, 1.0)),
    # gunmetal body, red accents, red eye
    ((228, 0.22, 0.56), (2, 0.80, 0.92), (6, 0.80, 1.0)),
    # violet body, lime accents
    ((272, 0.50, 0.84), (82, 0.72, 0.92), (320, 0.55, 1.0)),
]


def Palette(scheme):
    """256 colours in image order."""
    body, accent, glow = scheme
    colours = [(0, 0, 0)] * 256  # the transparent colour and the unused ones

    def Put(indices, ramp):
        for i, c in zip(indices, ramp):
            colours[i] = c

    Put(BODY, Ramp(*body))
    Put(ACCENT, Ramp(*accent))
    Put(METAL, Ramp(222, 0.14, 0.80, outline_val=0.16))
    Put(VISOR, [(8, 10, 22), (18, 24, 44), (30, 40, 70), (46, 60, 98), (70, 92, 136),
                (200, 220, 245)])
    glow_ramp = Ramp(*glow)
    # The eye shines: its ramp starts at a middle shade and ends in white.
    Put(GLOW, glow_ramp[1:] + [(255, 255, 255)])
    Put(STREAK, [(150, 170, 205), (205, 218, 240), (250, 252, 255)])
    # The portraits' backdrop: dusk blue to violet, the same in every palette.
    Put(BACKDROP, [(22, 20, 44), (30, 28, 60), (40, 36, 78), (52, 46, 98),
                   (66, 58, 118), (82, 72, 138), (100, 88, 156), (124, 110, 176)])
    return colours


# ---------------------------------------------------------------------------- geometry

LIGHT = (-0.48, -0.70, 0.53)
_l = math.sqrt(sum(c * c for c in LIGHT))
LIGHT = tuple(c / _l for c in LIGHT)
HALF = (LIGHT[0], LIGHT[1], LIGHT[2] + 1.0)
_h = math.sqrt(sum(c * c for c in HALF))
HALF = tuple(c / _h for c in HALF)


def Add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def Sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def Mul(a, k):
    return (a[0] * k, a[1] * k)


def Rot(v, degrees):
    """Turns v; positive angles lean the top of an upright figure forwards (to the right)."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


def Length(v):
    return math.hypot(v[0], v[1])


def Reach(root, target, l1, l2, prefer):
    """Two-bone reach: the middle joint and the end actually reached. Of the two ways to
    bend, the one `prefer` scores higher is taken."""
    d = Sub(target, root)
    dist = Length(d)
    dist_c = max(abs(l1 - l2) + 0.01, min(l1 + l2 - 0.01, dist))
    base = math.atan2(d[1], d[0]) if dist > 1e-6 else math.pi / 2
    cos_a = (l1 * l1 + dist_c * dist_c - l2 * l2) / (2 * l1 * dist_c)
    a = math.acos(max(-1.0, min(1.0, cos_a)))
    end = Add(root, (math.cos(base) * dist_c, math.sin(base) * dist_c))
    joints = [Add(root, (math.cos(base + s * a) * l1, math.sin(base + s * a) * l1))
              for s in (1, -1)]
    return max(joints, key=prefer), end


class Capsule:
    """A round-ended bar: limbs, the neck, streaks."""

    def __init__(self, a, b, r):
        self.a, self.b, self.r = a, b, r
        ab = Sub(b, a)
        self.ab = ab
        self.len2 = ab[0] * ab[0] + ab[1] * ab[1]

    def Bounds(self):
        return (min(self.a[0], self.b[0]) - self.r, min(self.a[1], self.b[1]) - self.r,
                max(self.a[0], self.b[0]) + self.r, max(self.a[1], self.b[1]) + self.r)

    def _Offset(self, x, y):
        px, py = x - self.a[0], y - self.a[1]
        t = 0.0
        if self.len2 > 0:
            t = max(0.0, min(1.0, (px * self.ab[0] + py * self.ab[1]) / self.len2))
        return px - self.ab[0] * t, py - self.ab[1] * t

    def Inside(self, x, y):
        dx, dy = self._Offset(x, y)
        return dx * dx + dy * dy <= self.r * self.r

    def Normal(self, x, y):
        dx, dy = self._Offset(x, y)
        vx, vy = dx / self.r, dy / self.r
        return (vx, vy, math.sqrt(max(0.0, 1.0 - vx * vx - vy * vy)))


class Ellipse:
    """Heads, bodies, joints: shaded as a ball."""

    def __init__(self, c, rx, ry, angle=0.0):
        self.c, self.rx, self.ry, self.angle = c, rx, ry, angle

    def Bounds(self):
        r = max(self.rx, self.ry)
        return (self.c[0] - r, self.c[1] - r, self.c[0] + r, self.c[1] + r)

    def _Local(self, x, y):
        u = Rot((x - self.c[0], y - self.c[1]), -self.angle)
        return u[0] / self.rx, u[1] / self.ry

    def Inside(self, x, y):
        ux, uy = self._Local(x, y)
        return ux * ux + uy * uy <= 1.0

    def Normal(self, x, y):
        ux, uy = self._Local(x, y)
        v = Rot((ux, uy), self.angle)
        return (v[0], v[1], math.sqrt(max(0.0, 1.0 - ux * ux - uy * uy)))


class Box:
    """A rounded box with bevelled edges: the visor."""

    def __init__(self, c, hw, hh, radius, angle=0.0, bevel=2.0):
        self.c, self.hw, self.hh, self.radius = c, hw, hh, radius
        self.angle, self.bevel = angle, bevel

    def Bounds(self):
        r = math.hypot(self.hw, self.hh)
        return (self.c[0] - r, self.c[1] - r, self.c[0] + r, self.c[1] + r)

    def _Distance(self, x, y):
        u = Rot((x - self.c[0], y - self.c[1]), -self.angle)
        qx = abs(u[0]) - (self.hw - self.radius)
        qy = abs(u[1]) - (self.hh - self.radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.radius, u, qx, qy

    def Inside(self, x, y):
        return self._Distance(x, y)[0] <= 0.0

    def Normal(self, x, y):
        d, u, qx, qy = self._Distance(x, y)
        if qx > 0 or qy > 0:
            gx, gy = max(qx, 0.0), max(qy, 0.0)
            n = math.hypot(gx, gy) or 1.0
            gx, gy = gx / n, gy / n
        elif qx > qy:
            gx, gy = 1.0, 0.0
        else:
            gx, gy = 0.0, 1.0
        gx = math.copysign(gx, u[0])
        gy = math.copysign(gy, u[1])
        k = max(0.0, min(1.0, 1.0 + d / self.bevel)) * 0.8
        v = Rot((gx * k, gy * k), self.angle)
        return (v[0], v[1], math.sqrt(1.0 - k * k))


class Part:
    """One piece of the figure, painted in one ramp. `shade` dims the far side of the body;
    a glowing part is lit from within; `tag` groups parts for the collision boxes."""

    def __init__(self, shapes, ramp, tag="", shade=1.0, outline=True, glow=False, normals=None,
                 flat=None):
        self.shapes = shapes if isinstance(shapes, list) else [shapes]
        self.ramp, self.tag, self.shade = ramp, tag, shade
        self.outline, self.glow, self.normals, self.flat = outline, glow, normals, flat


def Level(normal, part):
    """The ramp entry (1 dark ... 4 light, 5 glint) for a surface normal."""
    if part.flat is not None:
        return part.flat
    if part.glow:
        z = normal[2]
        return 5 if z > 0.86 else 4 if z > 0.6 else 3 if z > 0.3 else 2
    d = max(0.0, normal[0] * LIGHT[0] + normal[1] * LIGHT[1] + normal[2] * LIGHT[2])
    light = (0.20 + 0.80 * d) * part.shade
    level = 1 if light < 0.42 else 2 if light < 0.63 else 3 if light < 0.85 else 4
    if part.shade >= 1.0:
        h = normal[0] * HALF[0] + normal[1] * HALF[1] + normal[2] * HALF[2]
        if h > 0.985:
            level = 5
    return level


class Canvas:
    """Indexed pixels with the figure's origin (its axis) at (ox, oy); one figure unit is
    `scale` pixels."""

    def __init__(self, width, height, ox, oy, scale=1.0):
        self.w, self.h, self.ox, self.oy, self.scale = width, height, ox, oy, scale
        self.px = [[TRANSPARENT] * width for _ in range(height)]
        self.outline_width = max(1, round(scale * 0.75))
        self.tag_bounds = {}

    def Draw(self, part):
        s = self.scale
        x0 = min(b.Bounds()[0] for b in part.shapes)
        y0 = min(b.Bounds()[1] for b in part.shapes)
        x1 = max(b.Bounds()[2] for b in part.shapes)
        y1 = max(b.Bounds()[3] for b in part.shapes)
        px0 = max(0, math.floor(self.ox + x0 * s) - 1)
        py0 = max(0, math.floor(self.oy + y0 * s) - 1)
        px1 = min(self.w - 1, math.ceil(self.ox + x1 * s) + 1)
        py1 = min(self.h - 1, math.ceil(self.oy + y1 * s) + 1)
        mask = {}
        for py in range(py0, py1 + 1):
            y = (py + 0.5 - self.oy) / s
            for px in range(px0, px1 + 1):
                x = (px + 0.5 - self.ox) / s
                for shape in part.shapes:
                    if shape.Inside(x, y):
                        mask[(px, py)] = shape
                        break
        if not mask:
            return
        if part.outline:
            ring = set(mask)
            for step in range(self.outline_width):
                around = [(1, 0), (-1, 0), (0, 1), (0, -1)]
                if step % 2 == 1:
                    around += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
                grown = set(ring)
                for (px, py) in ring:
                    for dx, dy in around:
                        grown.add((px + dx, py + dy))
                ring = grown
            for (px, py) in ring:
                if (px, py) not in mask and 0 <= px < self.w and 0 <= py < self.h:
                    self.px[py][px] = part.ramp[0]
        for (px, py), shape in mask.items():
            x = (px + 0.5 - self.ox) / s
            y = (py + 0.5 - self.oy) / s
            source = part.normals if part.normals is not None else shape
            self.px[py][px] = part.ramp[Level(source.Normal(x, y), part)]
        if part.tag:
            xs = [p[0] for p in mask]
            ys = [p[1] for p in mask]
            box = (min(xs) - self.ox, min(ys) - self.oy, max(xs) - self.ox, max(ys) - self.oy)
            old = self.tag_bounds.get(part.tag)
            if old:
                box = (min(old[0], box[0]), min(old[1], box[1]),
                       max(old[2], box[2]), max(old[3], box[3]))
            self.tag_bounds[part.tag] = box

    def Crop(self):
        """The smallest picture holding every drawn pixel, and its axis."""
        rows = [y for y in range(self.h) if any(self.px[y])]
        cols = [x for x in range(self.w) if any(self.px[y][x] for y in rows)]
        top, bottom, left, right = rows[0], rows[-1], cols[0], cols[-1]
        pixels = [row[left:right + 1] for row in self.px[top:bottom + 1]]
        return pixels, self.ox - left, self.oy - top


# ---------------------------------------------------------------------------- the robot
#
# Figure units are pixels of the game sprites; the origin is the axis between the feet on
# the ground, x grows to the front (the robot faces right) and y grows downwards. A pose
# names where the hip, the ankles and the fists are; knees and elbows follow by reach.

ANKLE_Y = -4.5  # an ankle whose boot stands on the ground
THIGH, SHIN = 11.0, 12.0
UPPER_ARM, FOREARM = 9.5, 10.0


class Pose:
    def __init__(self, **kw):
        self.hip = kw.pop("hip", (0.0, -27.0))
        self.tilt = kw.pop("tilt", 0.0)  # torso lean, degrees, forwards positive
        self.head = kw.pop("head", (0.0, 0.0))  # extra head offset
        self.near_foot = kw.pop("near_foot", (7.0, ANKLE_Y))
        self.far_foot = kw.pop("far_foot", (-8.0, ANKLE_Y))
        self.near_toe = kw.pop("near_toe", 0.0)  # foot angle, degrees, toe up positive
        self.far_toe = kw.pop("far_toe", 0.0)
        self.near_fist = kw.pop("near_fist", (13.0, -46.0))
        self.far_fist = kw.pop("far_fist", (18.0, -51.0))
        self.eye = kw.pop("eye", "open")  # open, hurt
        self.front = kw.pop("front", False)  # facing the viewer (turning)
        self.antenna = kw.pop("antenna", -2.0)  # sway of the antenna tip
        self.streaks = kw.pop("streaks", [])
        self.attack = kw.pop("attack", None)  # "fist" or "foot": the near one hits
        self.knees_up = kw.pop("knees_up", ())  # legs whose knee bends up ("near", "far")
        assert not kw, kw


def Foot(ankle, toe_angle, ramp, shade, tag):
    heel = Add(ankle, Rot((-3.0, 2.2), -toe_angle))
    toe = Add(ankle, Rot((6.0, 2.2), -toe_angle))
    sole = Capsule(heel, toe, 3.3)
    instep = Ellipse(Add(ankle, Rot((0.5, 0.2), -toe_angle)), 4.2, 3.6)
    return Part([sole, instep], ramp, tag, shade)


def Leg(hip, ankle, toe_angle, shade, tag, knee_up=False):
    # Knees bend forwards, or upwards for a raised leg.
    knee, ankle = Reach(hip, ankle, THIGH, SHIN, (lambda j: -j[1]) if knee_up else (lambda j: j[0]))
    return [
        Part(Capsule(hip, knee, 2.7), METAL, tag, shade),
        Part(Capsule(knee, ankle, 3.9), BODY, tag, shade),
        Part(Ellipse(knee, 3.0, 3.0), METAL, tag, shade),
        Foot(ankle, toe_angle, ACCENT, shade, tag + "_end"),
    ]


def Arm(shoulder, fist, shade, tag, pad=True):
    elbow, wrist = Reach(shoulder, fist, UPPER_ARM, FOREARM, lambda j: j[1])
    direction = Sub(wrist, elbow)
    n = Length(direction) or 1.0
    hand = Add(wrist, Mul(direction, 1.5 / n))
    parts = [Part(Capsule(shoulder, elbow, 2.4), METAL, tag, shade)]
    if pad:
        parts.append(Part(Ellipse(shoulder, 4.6, 4.3), BODY, tag, shade))
    parts += [
        Part(Capsule(elbow, wrist, 3.4), BODY, tag, shade),
        Part(Ellipse(hand, 4.4, 4.2), ACCENT, tag + "_end", shade),
    ]
    return parts


def Head(center, front, eye, antenna):
    parts = []
    top = Add(center, (0.0, -11.5))
    tip = Add(center, (antenna, -21.0))
    parts.append(Part(Capsule(top, tip, 1.1), METAL, "antenna"))
    parts.append(Part(Ellipse(tip, 2.8, 2.8), ACCENT, "antenna"))
    skull = Ellipse(center, 14.0, 12.5)
    if front:
        for side in (-1, 1):
            parts.append(Part(Ellipse(Add(center, (side * 13.5, 1.0)), 3.4, 4.2), METAL, "head"))
    parts.append(Part(skull, BODY, "head"))
    if front:
        visor = Box(Add(center, (0.0, 0.5)), 10.5, 5.6, 4.2)
        eyes = [Add(center, (-4.5, 0.3)), Add(center, (4.5, 0.3))]
    else:
        parts.append(Part(Ellipse(Add(center, (-4.0, 1.5)), 3.6, 3.6), METAL, "head"))
        visor = Box(Add(center, (6.6, 0.3)), 7.6, 5.6, 4.2)
        eyes = [Add(center, (9.6, 0.0))]
    parts.append(Part(visor, VISOR, "head", normals=skull))
    # A glint across the glass, towards the light.
    glass = visor.c
    glint = Capsule(Add(glass, (-visor.hw + 3.2, -2.6)), Add(glass, (-visor.hw + 6.0, -3.4)), 0.6)
    parts.append(Part(glint, VISOR, "head", outline=False, flat=4))
    for e in eyes:
        if eye == "hurt":
            parts.append(Part([Capsule(Add(e, (-1.6, -1.8)), Add(e, (1.0, 0.0)), 0.75),
                               Capsule(Add(e, (-1.6, 1.8)), Add(e, (1.0, 0.0)), 0.75)],
                              GLOW, "head", outline=False, flat=3))
        else:
            parts.append(Part(Ellipse(e, 1.9, 3.0), GLOW, "head", outline=False, glow=True))
    return parts


def Figure(pose):
    """The parts of a pose, back to front."""
    if pose.front:
        return FrontFigure(pose)
    hip = pose.hip
    torso_c = Add(hip, Rot((0.0, -14.0), pose.tilt))
    neck = Add(torso_c, Rot((0.0, -12.0), pose.tilt))
    head_c = Add(Add(neck, Rot((0.0, -11.0), pose.tilt * 0.5)), pose.head)
    near_shoulder = Add(torso_c, Rot((1.5, -7.5), pose.tilt))
    far_shoulder = Add(torso_c, Rot((-1.5, -8.5), pose.tilt))
    far = 0.72
    parts = Arm(far_shoulder, pose.far_fist, far, "arm_far", pad=False)
    parts += Leg(Add(hip, (-1.5, -0.5)), pose.far_foot, pose.far_toe, far, "leg_far",
                 "far" in pose.knees_up)
    parts.append(Part(Ellipse(Add(hip, (0.0, 0.5)), 8.5, 5.0, pose.tilt), METAL, "body"))
    torso = Ellipse(torso_c, 12.5, 13.0, pose.tilt)
    parts.append(Part(torso, BODY, "body"))
    chest = Add(torso_c, Rot((6.5, -2.5), pose.tilt))
    parts.append(Part(Ellipse(chest, 3.8, 3.8), METAL, "body"))
    parts.append(Part(Ellipse(chest, 2.2, 2.2), GLOW, "body", outline=False, glow=True))
    parts.append(Part(Capsule(neck, Add(neck, Rot((0.0, -6.0), pose.tilt)), 3.4), METAL, "body"))
    parts += Head(head_c, False, pose.eye, pose.antenna)
    # Motion streaks trail behind the striking limb, in front of the body.
    for a, b, r, level in pose.streaks:
        parts.append(Part(Capsule(a, b, r), STREAK, "", outline=False, flat=level))
    parts += Leg(Add(hip, (1.5, 0.0)), pose.near_foot, pose.near_toe, 1.0, "leg_near",
                 "near" in pose.knees_up)
    parts += Arm(near_shoulder, pose.near_fist, 1.0, "arm_near")
    return parts


def FrontFigure(pose):
    hip = pose.hip
    torso_c = Add(hip, (0.0, -14.0))
    neck = Add(torso_c, (0.0, -12.0))
    head_c = Add(neck, (0.0, -11.0))
    parts = []
    for side in (-1, 1):
        parts += Leg(Add(hip, (side * 5.0, 0.0)), (side * 7.0, ANKLE_Y), 0.0, 0.9, "leg")
    # Boots seen from the front are short and round.
    parts = [p for p in parts if not p.tag.endswith("_end")]
    for side in (-1, 1):
        parts.append(Part(Ellipse((side * 7.0, ANKLE_Y + 1.5), 4.4, 3.6), ACCENT, "leg"))
    parts.append(Part(Ellipse(Add(hip, (0.0, 0.5)), 10.0, 5.0), METAL, "body"))
    parts.append(Part(Ellipse(torso_c, 13.0, 13.0), BODY, "body"))
    parts.append(Part(Ellipse(Add(torso_c, (0.0, -3.0)), 3.8, 3.8), METAL, "body"))
    parts.append(Part(Ellipse(Add(torso_c, (0.0, -3.0)), 2.2, 2.2), GLOW, "body", outline=False,
                      glow=True))
    parts.append(Part(Capsule(neck, Add(neck, (0.0, -6.0)), 3.6), METAL, "body"))
    parts += Head(head_c, True, pose.eye, pose.antenna)
    for side in (-1, 1):
        shoulder = Add(torso_c, (side * 11.5, -6.5))
        parts += Arm(shoulder, Add(shoulder, (side * 4.0, 16.0)), 1.0, "arm")
    return parts


def Render(pose, scale=1.0, size=(200, 200), origin=None):
    ox, oy = origin if origin else (size[0] // 2, size[1] - 40)
    canvas = Canvas(size[0], size[1], ox, oy, scale)
    for part in Figure(pose):
        canvas.Draw(part)
    return canvas


# ---------------------------------------------------------------------------- poses

def Stand(breath):
    b = breath
    return Pose(hip=(0.0, -26.0 + b), head=(0.0, b * 0.15), antenna=-2.0 - b * 0.6,
                near_fist=(13.0, -45.5 + b * 0.8), far_fist=(18.0, -51.0 + b * 0.7))


def Walk(k):
    # Four steps of a cycle; the near foot leads in step 0.
    phase = k * math.pi / 2
    stride = 8.5

    def FootAt(ph):
        # The swinging foot passes high enough to clear the planted one.
        x = stride * math.cos(ph)
        lift = max(0.0, math.sin(ph)) * 8.0
        return (x + 1.5 * max(0.0, math.sin(ph)), ANKLE_Y - lift)

    bob = abs(math.sin(phase)) * 1.5
    return Pose(hip=(0.5, -26.5 + 1.5 - bob), tilt=5.0,
                near_foot=FootAt(phase), far_foot=FootAt(phase + math.pi),
                near_toe=-12.0 * max(0.0, math.sin(phase)),
                far_toe=-12.0 * max(0.0, math.sin(phase + math.pi)),
                near_fist=(13.0 - 3.0 * math.cos(phase), -45.0 - bob),
                far_fist=(15.0 + 3.0 * math.cos(phase), -52.5 - bob),
                antenna=-2.0 - 1.5 * math.cos(phase))


SPRITES = []  # (group, image, pose)


def Sprite(group, image, pose):
    SPRITES.append((group, image, pose))


# Standing, breathing in.
for i, b in enumerate([0.0, 0.7, 1.4, 2.0]):
    Sprite(0, i, Stand(b))
# Turning: facing the viewer.
Sprite(5, 0, Pose(front=True, hip=(0.0, -26.0)))
# Crouching: halfway, then down.
Sprite(10, 0, Pose(hip=(-1.0, -20.0), tilt=10.0, antenna=-3.0,
                   near_foot=(11.0, ANKLE_Y), far_foot=(-9.0, ANKLE_Y),
                   near_fist=(16.0, -39.0), far_fist=(18.0, -46.0)))
Sprite(11, 0, Pose(hip=(-2.0, -13.0), tilt=18.0, head=(1.0, 1.0), antenna=-4.0,
                   near_foot=(13.0, ANKLE_Y), far_foot=(-9.0, ANKLE_Y),
                   near_fist=(19.0, -30.0), far_fist=(21.0, -38.0)))
# Walking.
for k in range(4):
    Sprite(20, k, Walk(k))
# Jumping: the crouch before take-off (and landing), rising, tucked, falling twice.
Sprite(40, 0, Pose(hip=(-1.0, -18.0), tilt=14.0, antenna=-4.0,
                   near_foot=(9.0, ANKLE_Y), far_foot=(-8.0, ANKLE_Y),
                   near_fist=(4.0, -30.0), far_fist=(-2.0, -33.0)))
Sprite(41, 0, Pose(hip=(0.0, -30.0), tilt=-3.0, antenna=1.5,
                   near_foot=(3.0, -5.0), far_foot=(-4.0, -2.5), near_toe=-35.0, far_toe=-40.0,
                   near_fist=(10.0, -70.0), far_fist=(4.0, -72.0)))
Sprite(41, 1, Pose(hip=(0.0, -32.0), tilt=12.0, antenna=-1.0, knees_up=("near", "far"),
                   near_foot=(7.0, -18.0), far_foot=(-1.0, -15.0), near_toe=-20.0, far_toe=-30.0,
                   near_fist=(17.0, -50.0), far_fist=(19.0, -57.0)))
Sprite(41, 2, Pose(hip=(0.0, -30.0), tilt=2.0, antenna=-4.0,
                   near_foot=(6.0, -11.0), far_foot=(-6.0, -8.0), near_toe=-10.0, far_toe=-20.0,
                   near_fist=(18.0, -56.0), far_fist=(-12.0, -55.0)))
Sprite(41, 3, Pose(hip=(0.0, -30.0), tilt=0.0, antenna=-5.0,
                   near_foot=(5.0, -9.0), far_foot=(-6.0, -6.0), near_toe=-15.0, far_toe=-25.0,
                   near_fist=(17.0, -62.0), far_fist=(-10.0, -62.0)))
# Punch: wind-up, the straight, recovery.
Sprite(200, 0, Pose(hip=(-1.0, -26.0), tilt=-6.0, antenna=1.0,
                    near_foot=(8.0, ANKLE_Y), far_foot=(-9.0, ANKLE_Y),
                    near_fist=(-4.0, -44.0), far_fist=(10.0, -54.0)))
Sprite(200, 1, Pose(hip=(3.0, -26.0), tilt=14.0, antenna=-5.0, attack="fist",
                    near_foot=(12.0, ANKLE_Y), far_foot=(-8.0, ANKLE_Y),
                    near_fist=(34.0, -49.0), far_fist=(8.0, -49.0),
                    streaks=[((12.0, -44.0), (27.0, -44.0), 0.8, 1),
                             ((15.0, -41.0), (24.0, -41.0), 0.7, 2)]))
Sprite(200, 2, Pose(hip=(1.5, -26.0), tilt=8.0, antenna=-3.0,
                    near_foot=(10.0, ANKLE_Y), far_foot=(-8.5, ANKLE_Y),
                    near_fist=(22.0, -47.0), far_fist=(9.0, -51.0)))
# Kick: knee up, the side kick, coming down.
Sprite(210, 0, Pose(hip=(-1.0, -27.0), tilt=-8.0, antenna=1.0, knees_up=("near",),
                    near_foot=(8.0, -20.0), far_foot=(-4.0, ANKLE_Y), near_toe=10.0,
                    near_fist=(11.0, -48.0), far_fist=(5.0, -55.0)))
Sprite(210, 1, Pose(hip=(0.0, -28.0), tilt=-16.0, antenna=3.0, attack="foot",
                    near_foot=(27.0, -33.0), far_foot=(-4.0, ANKLE_Y), near_toe=80.0,
                    near_fist=(8.0, -52.0), far_fist=(0.0, -57.0),
                    streaks=[((2.0, -20.0), (18.0, -31.0), 0.8, 1),
                             ((4.0, -14.0), (18.0, -25.0), 0.7, 2)]))
Sprite(210, 2, Pose(hip=(-0.5, -27.0), tilt=-6.0, antenna=0.0, knees_up=("near",),
                    near_foot=(10.0, -14.0), far_foot=(-5.0, ANKLE_Y), near_toe=15.0,
                    near_fist=(12.0, -47.0), far_fist=(6.0, -55.0)))
# Getting hit: knocked back, knocked back hard, recovering.
Sprite(5000, 0, Pose(hip=(-2.0, -26.0), tilt=-14.0, head=(-2.0, 1.0), antenna=5.0, eye="hurt",
                     near_foot=(7.0, ANKLE_Y), far_foot=(-9.0, ANKLE_Y),
                     near_fist=(9.0, -40.0), far_fist=(4.0, -45.0)))
Sprite(5000, 1, Pose(hip=(-4.0, -25.0), tilt=-24.0, head=(-3.0, 2.0), antenna=7.0, eye="hurt",
                     near_foot=(6.0, ANKLE_Y), far_foot=(-10.0, ANKLE_Y),
                     near_fist=(12.0, -56.0), far_fist=(6.0, -62.0)))
Sprite(5000, 2, Pose(hip=(-1.5, -25.0), tilt=-6.0, head=(-1.0, 0.5), antenna=2.0,
                     near_foot=(7.0, ANKLE_Y), far_foot=(-9.0, ANKLE_Y),
                     near_fist=(11.0, -43.0), far_fist=(7.0, -50.0)))


# ---------------------------------------------------------------------------- portraits

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def Portrait(width, height, scale, head_at, pose):
    """The bust of `pose` on a glowing backdrop, its head centred at `head_at`."""
    head_in_pose = (0.0, -63.0)
    ox = head_at[0] - head_in_pose[0] * scale
    oy = head_at[1] - head_in_pose[1] * scale
    canvas = Canvas(width, height, ox, oy, scale)
    # A halo behind the head fading into the dark, dithered between neighbouring shades.
    reach = math.hypot(max(head_at[0], width - head_at[0]), max(head_at[1], height - head_at[1]))
    for y in range(height):
        for x in range(width):
            t = 1.0 - math.hypot(x + 0.5 - head_at[0], y + 0.5 - head_at[1]) / reach
            shade = t * (len(BACKDROP) - 1) + (BAYER4[y % 4][x % 4] + 0.5) / 16.0 - 0.5
            canvas.px[y][x] = BACKDROP[max(0, min(len(BACKDROP) - 1, round(shade)))]
    for part in Figure(pose):
        canvas.Draw(part)
    return canvas.px


def Portraits():
    pose = Pose(hip=(0.0, -26.0), near_fist=(14.0, -47.0), far_fist=(19.0, -53.0), antenna=-2.5)
    small = Portrait(25, 25, 0.78, (12.0, 14.0), pose)
    big = Portrait(120, 140, 2.6, (56.0, 64.0), pose)
    return small, big


# ---------------------------------------------------------------------------- PCX

def EncodePcx(pixels, palette):
    """An 8-bit run-length encoded PCX (version 5) with its 256-colour palette at the end."""
    height, width = len(pixels), len(pixels[0])
    per_line = width + (width & 1)  # lines hold an even number of bytes
    header = struct.pack("<BBBBHHHHHH48sBBHHHH54s", 10, 5, 1, 8, 0, 0, width - 1, height - 1,
                         72, 72, bytes(48), 0, 1, per_line, 1, 0, 0, bytes(54))
    body = bytearray()
    for row in pixels:
        line = list(row) + [0] * (per_line - width)
        i = 0
        while i < per_line:
            run = 1
            while i + run < per_line and run < 63 and line[i + run] == line[i]:
                run += 1
            if run > 1 or line[i] >= 0xC0:
                body += bytes((0xC0 | run, line[i]))
            else:
                body.append(line[i])
            i += run
    trailer = bytes([12]) + bytes(c for rgb in palette for c in rgb)
    return header + bytes(body) + trailer


# ---------------------------------------------------------------------------- sounds

RATE = 22050


class Noise:
    """A fixed linear congruential generator, so every run makes the same sounds."""

    def __init__(self, seed):
        self.state = seed

    def Next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def Whoosh(seconds, cutoff_from, cutoff_to, peak_at, seed):
    """Filtered noise whose colour slides from one cutoff to another: air moving."""
    noise = Noise(seed)
    n = int(seconds * RATE)
    out, low, band = [], 0.0, 0.0
    for i in range(n):
        t = i / n
        cutoff = cutoff_from * (cutoff_to / cutoff_from) ** t
        k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        low += k * (noise.Next() - low)
        band += 0.5 * k * (low - band)
        rise = min(1.0, t / peak_at)
        fall = max(0.0, (1.0 - t) / (1.0 - peak_at))
        out.append((low - band) * math.sin(rise * math.pi / 2) * fall ** 1.6)
    return out


def Thud(seconds, freq_from, freq_to, grit, seed):
    """A falling tone with a crack of noise in front: something solid landing."""
    noise = Noise(seed)
    n = int(seconds * RATE)
    out, phase, low = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        freq = freq_to + (freq_from - freq_to) * math.exp(-t / 0.04)
        phase += 2.0 * math.pi * freq / RATE
        low += 0.35 * (noise.Next() - low)
        body = math.sin(phase) * math.exp(-t / 0.07)
        crack = low * grit * math.exp(-t / 0.012)
        out.append(body + crack)
    return out


def Wav(samples):
    """Mono 8-bit PCM at 22050 Hz, peaks at 85 % of the range, short fades at both ends."""
    peak = max(abs(s) for s in samples) or 1.0
    fade = int(0.004 * RATE)
    data = bytearray()
    for i, s in enumerate(samples):
        g = min(1.0, i / fade, (len(samples) - 1 - i) / fade)
        data.append(max(0, min(255, 128 + round(s / peak * 0.85 * 127 * g))))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(data))
    return buffer.getvalue()


SOUNDS = [
    # group, sample, what, samples
    (0, 0, "punch swish", lambda: Whoosh(0.16, 3400.0, 1100.0, 0.25, 11)),
    (0, 1, "kick swish", lambda: Whoosh(0.22, 2200.0, 600.0, 0.30, 23)),
    (1, 0, "hit thud", lambda: Thud(0.20, 170.0, 60.0, 0.9, 37)),
    (1, 1, "heavy hit thud", lambda: Thud(0.30, 140.0, 42.0, 1.3, 41)),
    (40, 0, "jump whoosh", lambda: Whoosh(0.26, 500.0, 2600.0, 0.45, 53)),
]


# ---------------------------------------------------------------------------- animations
#
# Each action: number, name, a comment, frames as (group, image, ticks) with "loop" before
# the frame where looping restarts. A frame whose sprite strikes carries attack boxes.

ACTIONS = [
    (0, "Standing", "Breathing in and out, looped.",
     [(0, 0, 12), (0, 1, 6), (0, 2, 6), (0, 3, 14), (0, 2, 6), (0, 1, 6)]),
    (5, "Turning", "Facing the viewer for a moment while turning round.", [(5, 0, 6)]),
    (10, "Stand to crouch", "Halfway down.", [(10, 0, 4)]),
    (11, "Crouching", "Held as long as down is held.", [(11, 0, -1)]),
    (12, "Crouch to stand", "Halfway up again.", [(10, 0, 4)]),
    (20, "Walking forwards", "Four steps, looped.",
     [(20, 0, 6), (20, 1, 6), (20, 2, 6), (20, 3, 6)]),
    (21, "Walking backwards", "The forward steps played backwards.",
     [(20, 3, 7), (20, 2, 7), (20, 1, 7), (20, 0, 7)]),
    (40, "Jump start", "Crouching down before the take-off.", [(40, 0, 3)]),
    (41, "Jump up", "Rising, then the knees tuck in.", [(41, 0, 8), (41, 1, -1)]),
    (42, "Jump forwards up", "As the straight jump, tucking in sooner.",
     [(41, 0, 6), (41, 1, -1)]),
    (43, "Jump backwards up", "As the straight jump, tucking in later.",
     [(41, 0, 10), (41, 1, -1)]),
    (44, "Jump down", "Falling with the arms wheeling; loops from the second frame.",
     [(41, 1, 4), "loop", (41, 2, 5), (41, 3, 5)]),
    (45, "Jump forwards down", "As the straight fall.",
     [(41, 1, 3), "loop", (41, 2, 5), (41, 3, 5)]),
    (46, "Jump backwards down", "As the straight fall.",
     [(41, 1, 5), "loop", (41, 2, 5), (41, 3, 5)]),
    (47, "Jump landing", "Knees giving on touching down.", [(40, 0, 4)]),
    (200, "Punch", "Wind-up, the straight (attack box on the fist), recovery.",
     [(200, 0, 3), (200, 1, 5), (200, 2, 6), (200, 0, 3)]),
    (210, "Kick", "Knee up, the side kick (attack box on the boot), recovery.",
     [(210, 0, 4), (210, 1, 6), (210, 2, 6), (210, 0, 3)]),
    (5000, "Hit, light", "Getting hit while standing, light blow: the last frame holds.",
     [(5000, 0, 4), (5000, 2, -1)]),
    (5001, "Hit, medium", "Thrown back further.", [(5000, 0, 3), (5000, 1, 6), (5000, 2, -1)]),
    (5002, "Hit, hard", "Thrown back at once.", [(5000, 1, 12), (5000, 2, -1)]),
]


def Union(bounds, tags):
    boxes = [bounds[t] for t in tags if t in bounds]
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes) + 1, max(b[3] for b in boxes) + 1)


def Grow(box, d):
    return (box[0] - d, box[1] - d, box[2] + d, box[3] + d)


def CollisionBoxes(bounds, attack):
    """Body boxes (trunk and legs, head) and attack boxes of one drawn pose, relative to the
    axis: left, top, right, bottom."""
    legs = ["leg", "leg_near", "leg_far", "leg_near_end", "leg_far_end"]
    if attack == "foot":
        legs = ["leg", "leg_far", "leg_far_end"]
    trunk = Union(bounds, ["body"])
    body = Union(bounds, ["body"] + legs)
    # The feet stand on the axis row; the box ends on the ground line.
    body = (max(body[0], trunk[0] - 3), trunk[1] + 3, min(body[2], trunk[2] + 3), min(body[3], 0))
    head = Grow(Union(bounds, ["head"]), -1)
    clsn2, clsn1 = [body, head], []
    if attack == "fist":
        clsn1 = [Grow(Union(bounds, ["arm_near_end"]), 1)]
        clsn2.append(Union(bounds, ["arm_near", "arm_near_end"]))
    elif attack == "foot":
        clsn1 = [Grow(Union(bounds, ["leg_near_end"]), 1)]
        clsn2.append(Union(bounds, ["leg_near", "leg_near_end"]))
    return clsn2, clsn1


def BoxLines(kind, header, boxes):
    lines = ["%s%d" % (header, len(boxes))]
    for n, b in enumerate(boxes):
        lines.append("  %s[%d] = %d, %d, %d, %d" % (kind, n, b[0], b[1], b[2], b[3]))
    return lines


def Differs(a, b):
    return len(a) != len(b) or any(abs(p - q) > 3 for x, y in zip(a, b) for p, q in zip(x, y))


def AirText(boxes_of):
    """The animation script in the layout our editor writes, so that reading and writing it
    back changes nothing."""
    intro = [
        "; Sample's animations.",
        ";",
        "; Every sprite's axis is the point on the ground between the feet, so frames need no",
        "; offsets. Clsn2 boxes cover the trunk with the legs and the head; Clsn1 boxes the",
        "; fist or boot that strikes. Actions 0 to 47 and 5000 to 5002 are the ones the",
        "; engine's common states ask for; 200 and 210 belong to the attacks in sample.cns.",
        ";",
    ]
    lines = []
    for number, name, comment, frames in ACTIONS:
        lines += intro + ["; " + comment]
        intro = []
        lines.append(";" + name)
        lines.append("[Begin Action %d]" % number)
        first = next(f for f in frames if f != "loop")
        default, _ = boxes_of[first[:2]]
        lines += BoxLines("Clsn2", "Clsn2Default: ", default)
        loop = False
        for f in frames:
            if f == "loop":
                loop = True
                continue
            clsn2, clsn1 = boxes_of[f[:2]]
            if clsn1:
                lines += BoxLines("Clsn1", "Clsn1: ", clsn1)
            if clsn1 or Differs(clsn2, default):
                lines += BoxLines("Clsn2", "Clsn2: ", clsn2)
            if loop:
                lines.append("Loopstart")
                loop = False
            lines.append("%d,%d, 0,0, %d" % f)
        lines.append("")
    return lines + [""]


# ---------------------------------------------------------------------------- scripts

CMD = r"""
; Sample's commands.
;
; Two halves: the [Command] blocks give names to button presses and joystick motions,
; and the [State -1, ...] entries at the end start moves when those commands come in.
; Command names are case-sensitive and are what triggers test with command = "name".
;
; Motion symbols: the directions B, DB, D, DF, F, UF, U, UB and the buttons a, b, c,
; x, y, z, s. "/" means held, "~" released, "$" any of the three directions on that
; side (so $D is D, DB or DF), "+" buttons pressed together.

[Remap]
x = x
y = y
z = z
a = a
b = b
c = c
s = s

[Defaults]
; Ticks allowed to enter a whole command, and ticks it stays detected afterwards.
command.time = 15
command.buffer.time = 1

;-| Special motions |--------------------------------------------------------
; Down, down-forward, forward and x: the classic fireball motion. Nothing uses it
; yet; give it a state of its own and an entry in [Statedef -1] to make a special.
[Command]
name = "QCF_x"
command = ~D, DF, F, x
time = 15

;-| Buttons |----------------------------------------------------------------
; x and y punch, a and b kick (see [Statedef -1] below).
[Command]
name = "x"
command = x
time = 1

[Command]
name = "y"
command = y
time = 1

[Command]
name = "a"
command = a
time = 1

[Command]
name = "b"
command = b
time = 1

; Two punches together break a fall; the engine's common states test "recovery".
[Command]
name = "recovery"
command = x+y
time = 1

;-| Held directions |--------------------------------------------------------
; The engine's common states walk, crouch, jump and guard with these four.
[Command]
name = "holdfwd"
command = /$F
time = 1

[Command]
name = "holdback"
command = /$B
time = 1

[Command]
name = "holdup"
command = /$U
time = 1

[Command]
name = "holddown"
command = /$D
time = 1

;-| Moves |------------------------------------------------------------------
; Read every tick; the first entry whose triggers hold changes the state. Put special
; moves above the normal attacks so they win when both commands are in.
[Statedef -1]

; Punch: x or y, standing and free to act.
[State -1, Punch]
type = ChangeState
value = 200
triggerall = command = "x" || command = "y"
trigger1 = statetype = S
trigger1 = ctrl

; Kick: a or b, standing and free to act.
[State -1, Kick]
type = ChangeState
value = 210
triggerall = command = "a" || command = "b"
trigger1 = statetype = S
trigger1 = ctrl
"""

CNS = r"""
; Sample's constants and states.
;
; Standing, walking, crouching, jumping and getting hit are the engine's common states
; (common1.cns, named by stcommon in sample.def); they read the numbers below and play
; the actions of sample.air. This file adds the two attacks started from sample.cmd.

[Data]
life = 1000            ; hit points
attack = 100           ; percentage applied to the damage of every hit
defence = 100          ; percentage of defence: higher takes less damage
fall.defence_up = 50   ; extra defence while falling, in percent
liedown.time = 60      ; ticks lying down after a fall
airjuggle = 15         ; juggle points an opponent can spend in the air
sparkno = 2            ; default hit spark (of the engine's fightfx)
guard.sparkno = 40     ; default guard spark
KO.echo = 0            ; 1 echoes the KO sound
volume = 0             ; sound volume offset
IntPersistIndex = 60   ; variables from this number on survive between rounds
FloatPersistIndex = 40

[Size]
xscale = 1             ; horizontal drawing scale
yscale = 1             ; vertical drawing scale
ground.back = 14       ; width of the body behind the axis, standing
ground.front = 16      ; width in front of the axis, standing
air.back = 12          ; the same in the air
air.front = 12
height = 60            ; height for jumping over and pushing
attack.dist = 160      ; distance at which an opponent starts guarding
proj.attack.dist = 90  ; the same for projectiles
proj.doscale = 0       ; 1 scales projectiles with the character
head.pos = 8, -64      ; where the head is, for camera and effects
mid.pos = 0, -40       ; the middle of the body
shadowoffset = 0       ; vertical shift of the shadow
draw.offset = 0, 0     ; shift of every sprite when drawn

[Velocity]
walk.fwd = 2.2         ; pixels per tick
walk.back = -2.0
run.fwd = 4.4, 0       ; unused while sample.cmd has no run command
run.back = -4.2, -3.6
jump.neu = 0, -8.2     ; x, y of a straight jump
jump.back = -2.4       ; x of a backwards jump
jump.fwd = 2.4         ; x of a forwards jump
runjump.back = -2.4, -8
runjump.fwd = 4, -8
airjump.neu = 0, -8
airjump.back = -2.4
airjump.fwd = 2.4

[Movement]
airjump.num = 0        ; jumps allowed in the air
airjump.height = 35    ; least height for a jump in the air
yaccel = .44           ; gravity
stand.friction = .85   ; speed kept per tick sliding while standing
crouch.friction = .82  ; the same crouching
air.gethit.groundlevel = 25
air.gethit.groundrecover.ground.threshold = -20
air.gethit.groundrecover.groundlevel = 10
air.gethit.airrecover.threshold = -1
air.gethit.airrecover.yaccel = .35
air.gethit.trip.groundlevel = 15
down.bounce.offset = 0, 20
down.bounce.yaccel = .4
down.bounce.groundlevel = 12
down.friction.threshold = .05

;===========================================================================
; Punch (action 200): a quick straight with the near fist.
[Statedef 200]
type = S               ; standing
movetype = A           ; attacking
physics = S            ; standing physics: friction stops any slide
juggle = 1
velset = 0, 0
ctrl = 0
poweradd = 20
sprpriority = 2        ; drawn in front of the opponent

[State 200, Animation]
type = ChangeAnim
trigger1 = Time = 0
value = 200

[State 200, Swish]
type = PlaySnd
trigger1 = Time = 2
value = 0, 0           ; the punch swish of sample.snd

[State 200, Hit]
type = HitDef
trigger1 = Time = 0
attr = S, NA           ; a standing normal attack
damage = 22, 0         ; on hit, on guard
animtype = Light       ; the opponent plays its light hit (5000)
guardflag = MA         ; guarded standing, crouching or in the air
hitflag = MAF          ; hits standing, crouching, in the air and falling
priority = 3, Hit
pausetime = 8, 8       ; freeze of the attacker, shake of the one hit
sparkno = 0
sparkxy = -8, -48      ; spark from the opponent's front edge, at fist height
hitsound = S1, 0       ; "S": a sound of sample.snd, the hit thud
guardsound = 6, 0      ; the engine's guard sound
ground.type = High
ground.slidetime = 8
ground.hittime = 11
ground.velocity = -4
air.velocity = -2, -3

[State 200, End]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;===========================================================================
; Kick (action 210): the near knee comes up, then a side kick at belly height.
[Statedef 210]
type = S
movetype = A
physics = S
juggle = 2
velset = 0, 0
ctrl = 0
poweradd = 30
sprpriority = 2

[State 210, Animation]
type = ChangeAnim
trigger1 = Time = 0
value = 210

[State 210, Swish]
type = PlaySnd
trigger1 = Time = 3
value = 0, 1           ; the kick swish

[State 210, Hit]
type = HitDef
trigger1 = Time = 0
attr = S, NA
damage = 32, 2
animtype = Medium      ; the opponent plays its medium hit (5001)
guardflag = MA
hitflag = MAF
priority = 4, Hit
pausetime = 10, 10
sparkno = 1
sparkxy = -10, -32
hitsound = S1, 1       ; the heavy hit thud
guardsound = 6, 0
ground.type = High
ground.slidetime = 10
ground.hittime = 14
ground.velocity = -5.5
air.velocity = -2.5, -3.5

[State 210, End]
type = ChangeState
trigger1 = AnimTime = 0
value = 0
ctrl = 1

;===========================================================================
; Run every tick while the character is in its own states: sounds for the common
; states, which play none of Sample's own.
[Statedef -3]

[State -3, Jump whoosh]
type = PlaySnd
trigger1 = StateNo = 40     ; the jump start
trigger1 = Time = 1
value = 40, 0
"""

DEF = r"""
; Sample: the template character of Morvane, a small robot fighter.
; Every file of this folder is made by devtools/make-sample-character.py.

[Info]
name = "Sample"
displayname = "Sample"
versiondate = {date}
mugenversion = 1.0
author = "Morvane"
pal.defaults = 1,2,3,4,5,6

[Files]
cmd = {name}.cmd
cns = {name}.cns
st = {name}.cns
stcommon = common1.cns
sprite = {name}.sff
anim = {name}.air
sound = {name}.snd
{palettes}

[Arcade]
intro.storyboard =
ending.storyboard =
"""


def CrLf(text):
    """Script text as the engine's files are: CR LF lines, no blank line at the top."""
    lines = text.strip("\n").split("\n")
    return ("\r\n".join(line.rstrip() for line in lines) + "\r\n").encode("ascii")


# ---------------------------------------------------------------------------- output

def ActBytes(palette):
    """An ACT palette file: the colours in reverse, so its first entry is colour 255 and
    its last the transparent colour 0."""
    return bytes(c for rgb in reversed(palette) for c in rgb)


def FindMvtool(root):
    for folder in sorted(os.listdir(root)):
        candidate = os.path.join(root, folder, "bin", "mvtool")
        if folder.startswith("build") and os.access(candidate, os.X_OK):
            return candidate
    return shutil.which("mvtool")


def Run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0 or "missing" in result.stdout:
        sys.exit("make-sample-character: %s failed:\n%s%s" % (" ".join(command), result.stdout,
                                                              result.stderr))


def Write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def Main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--mvtool",
                        help="the mvtool program (default: build*/bin/mvtool, then PATH)")
    parser.add_argument("--out", default=os.path.join(root, "data", "Templates", "Sample"),
                        help="the character folder to write (default: data/Templates/Sample)")
    parser.add_argument("--preview", help="also write every sprite as a PNG into this folder")
    args = parser.parse_args()
    mvtool = args.mvtool or FindMvtool(root)
    if not mvtool or not os.access(mvtool, os.X_OK):
        sys.exit("make-sample-character: mvtool not found; build it or pass --mvtool PATH")
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)

    palettes = [Palette(scheme) for scheme in PALETTE_SCHEMES]
    shared = palettes[0]

    # Sprites: the portraits first, as the engine's sprite tools order them. The first one
    # carries the palette; every other sprite shares it.
    small, big = Portraits()
    pictures = [(9000, 0, small, 0, 0), (9000, 1, big, 0, 0)]
    boxes_of = {}
    for group, image, pose in SPRITES:
        canvas = Render(pose)
        pixels, ax, ay = canvas.Crop()
        pictures.append((group, image, pixels, ax, ay))
        boxes_of[(group, image)] = CollisionBoxes(canvas.tag_bounds, pose.attack)

    with tempfile.TemporaryDirectory() as work:
        text = [";SFF Palette type", "palettetype = 1", ";0 use sprlinks, 1 no link sprites",
                "nolink = 0"]
        for n, (group, image, pixels, ax, ay) in enumerate(pictures):
            name = "%s-%d,%d.pcx" % (NAME, group, image)
            Write(os.path.join(work, name), EncodePcx(pixels, shared))
            text += ["", ";Sprite %d" % (n + 1), "[SpriteDef]", "group = %d" % group,
                     "image = %d" % image, "xaxis = %d" % ax, "yaxis = %d" % ay,
                     "pcximage = " + name, "prevpalette = %d" % (0 if n == 0 else 1)]
        definition = os.path.join(work, NAME + ".mvd")
        Write(definition, ("\r\n".join(text) + "\r\n").encode("ascii"))
        Run([mvtool, "sff", "build", definition, os.path.join(out, NAME + ".sff")])

        text = []
        for n, (group, sample, what, make) in enumerate(SOUNDS):
            name = "%s-%d,%d.wav" % (NAME, group, sample)
            Write(os.path.join(work, name), Wav(make()))
            text += ["", ";Sound %d: %s" % (n + 1, what), "wavefile = " + name,
                     "group = %d" % group, "sample = %d" % sample]
        definition = os.path.join(work, NAME + "-sounds.txt")
        Write(definition, ("\r\n".join(text) + "\r\n").encode("ascii"))
        Run([mvtool, "snd", "build", definition, os.path.join(out, NAME + ".snd")])

    air = "\r\n".join(AirText(boxes_of)) + "\r\n"
    Write(os.path.join(out, NAME + ".air"), air.encode("ascii"))
    Write(os.path.join(out, NAME + ".cmd"), CrLf(CMD))
    Write(os.path.join(out, NAME + ".cns"), CrLf(CNS))
    act_names = []
    for n, palette in enumerate(palettes):
        act_names.append("%s%d.act" % (NAME, n + 1))
        Write(os.path.join(out, act_names[-1]), ActBytes(palette))
    pal_lines = "\n".join("pal%d = %s" % (n + 1, a) for n, a in enumerate(act_names))
    Write(os.path.join(out, NAME + ".def"),
          CrLf(DEF.format(date=VERSION_DATE, name=NAME, palettes=pal_lines)))

    # The Templates menu lists one DEF per line, relative to the Templates folder.
    listing = os.path.join(os.path.dirname(out), "Templates.mvt")
    entry = os.path.basename(out) + "\\" + NAME + ".def"
    lines = []
    if os.path.exists(listing):
        with open(listing, "rb") as f:
            lines = [l for l in f.read().decode("latin-1").replace("\r\n", "\n").split("\n") if l]
    if entry not in lines:
        lines.append(entry)
    Write(listing, ("\r\n".join(lines) + "\r\n").encode("latin-1"))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        flat = [c for rgb in shared for c in rgb]
        for group, image, pixels, _, _ in pictures:
            img = Image.new("P", (len(pixels[0]), len(pixels)))
            img.putpalette(flat)
            img.putdata([v for row in pixels for v in row])
            img.save(os.path.join(args.preview, "%s-%d,%d.png" % (NAME, group, image)))

    print("%d sprites, %d actions, %d sounds, %d palettes written to %s"
          % (len(pictures), len(ACTIONS), len(SOUNDS), len(palettes), out))


if __name__ == "__main__":
    Main()
