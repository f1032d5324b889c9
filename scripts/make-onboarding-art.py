#!/usr/bin/env python3
"""Draws the onboarding slides' resources into resources/: the background picture
tutorial_notifications_bg.png and the slides' animations (the vector animation kit's JSON
format) for phones, tablets and tablets in landscape. Run it again after changing a scene."""
import json
import math
import pathlib
import struct
import zlib

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"
GREEN = "#00de96"
GREEN_LIGHT = "#00f1c7"


def write_png(path, width, height, pixel):
    """An RGB PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def background(width=390, height=844):
    """A night-blue gradient with two faint green glows."""
    top, bottom = (9, 18, 40), (4, 44, 56)
    glows = [(0.85, 0.18, 0.45, 0.22), (0.1, 0.78, 0.55, 0.18)]  # centre x, y, radius, strength
    green = (0, 222, 150)

    def pixel(x, y):
        u, v = x / width, y / height
        colour = [a + (b - a) * v for a, b in zip(top, bottom)]
        for cx, cy, radius, strength in glows:
            d = math.hypot(u - cx, (v - cy) * height / width) / radius
            if d < 1:
                w = strength * (1 - d) ** 2
                colour = [c + (g - c) * w for c, g in zip(colour, green)]
        return bytes(int(round(c)) for c in colour)

    write_png(RESOURCES / "tutorial_notifications_bg.png", width, height, pixel)


def key(time, frame, alpha=1.0):
    return {"time": round(time, 3), "frame": [round(v, 2) for v in frame], "alpha": alpha}


def shape(kind, color, keyframes, corner=0):
    made = {"kind": kind, "color": color, "keyframes": keyframes}
    if corner:
        made["cornerRadius"] = corner
    return made


def still(kind, color, frame, corner=0):
    return shape(kind, color, [key(0, frame)], corner)


def slide1():
    """A phone frames a problem on paper, a scan line runs over it, the shot flashes and a
    green tick appears. Scene 300 x 400, 3 s."""
    shapes = [
        still("rect", "#e8edf5", (70, 40, 160, 320), 24),      # phone body
        still("rect", "#10203a", (78, 56, 144, 288), 16),      # its screen
        still("rect", "#f5f3ea", (92, 120, 116, 140), 6),      # the paper
    ]
    for row, width in enumerate((80, 96, 60, 88)):
        shapes.append(still("rect", "#4a5568", (102, 136 + row * 30, width, 8), 4))
    corners = [(86, 110), (198, 110), (86, 254), (198, 254)]
    for x, y in corners:                                       # viewfinder corners
        shapes.append(still("rect", GREEN, (x, y, 16, 16), 3))
    shapes.append(shape("rect", GREEN_LIGHT, [                 # scan line
        key(0, (90, 118, 120, 3), 0), key(0.2, (90, 118, 120, 3)),
        key(1.6, (90, 262, 120, 3)), key(1.8, (90, 262, 120, 3), 0)], 1.5))
    shapes.append(shape("rect", "#ffffff", [                   # the shot's flash
        key(1.8, (78, 56, 144, 288), 0), key(1.95, (78, 56, 144, 288), 0.85),
        key(2.3, (78, 56, 144, 288), 0)], 16))
    shapes.append(shape("ellipse", GREEN, [                    # the tick's disc
        key(2.2, (150, 190, 0, 0), 0), key(2.5, (126, 166, 48, 48)),
        key(3, (126, 166, 48, 48))]))
    shapes.append(shape("rect", "#ffffff", [
        key(2.4, (139, 190, 0, 6), 0), key(2.6, (139, 190, 22, 6)), key(3, (139, 190, 22, 6))],
        3))
    return 3.0, shapes


def slide2():
    """A solution card fills in step by step and ends on a green answer. Scene 300 x 400,
    3 s."""
    shapes = [still("rect", "#f2f5fa", (40, 50, 220, 300), 18),
              still("rect", "#10203a", (60, 72, 120, 12), 6)]
    for step in range(4):
        y = 110 + step * 46
        start = 0.2 + step * 0.45
        shapes.append(shape("ellipse", GREEN, [
            key(start, (64, y + 2, 0, 0), 0), key(start + 0.2, (58, y - 4, 16, 16)),
            key(3, (58, y - 4, 16, 16))]))
        width = (150, 120, 160, 110)[step]
        shapes.append(shape("rect", "#4a5568", [
            key(start, (120, y, 0, 8), 0), key(start + 0.35, (86, y, width, 8)),
            key(3, (86, y, width, 8))], 4))
    shapes.append(shape("rect", GREEN, [
        key(2.1, (60, 300, 0, 30), 0), key(2.5, (60, 300, 180, 30)), key(3, (60, 300, 180, 30))],
        10))
    return 3.0, shapes


def placed(shapes, scale, dx, dy):
    moved = json.loads(json.dumps(shapes))
    for item in moved:
        if "cornerRadius" in item:
            item["cornerRadius"] = round(item["cornerRadius"] * scale, 2)
        for frame in (k["frame"] for k in item["keyframes"]):
            frame[:] = [round(frame[0] * scale + dx, 2), round(frame[1] * scale + dy, 2),
                        round(frame[2] * scale, 2), round(frame[3] * scale, 2)]
    return moved


def animations():
    # canvas size, and the scene's scale and offset in it, per device class
    variants = {"": ((300, 400), 1.0, 0, 0),
                "_iPad": ((600, 700), 1.5, 75, 50),
                "_iPad_land": ((800, 450), 1.1, 235, 5)}
    for name, scene in (("onboardingTutorialAnimationSlide1", slide1),
                        ("onboardingTutorialAnimationSlide2", slide2)):
        duration, shapes = scene()
        for suffix, (size, scale, dx, dy) in variants.items():
            document = {"format": "velmora-animation", "version": 1, "size": list(size),
                        "duration": duration, "shapes": placed(shapes, scale, dx, dy)}
            (RESOURCES / f"{name}{suffix}.json").write_text(json.dumps(document, indent=1) + "\n")


if __name__ == "__main__":
    background()
    animations()
