#!/usr/bin/env python3
"""Renders Kandrel's icon and writes every file made from it.

    python3 tools/gen_icons.py          rewrites the outputs below
    python3 tools/gen_icons.py --check  verifies them (exit status 1 on any difference)

Outputs, relative to the repository root:
    context/default_window_icon.cpp  the 32 by 32 default window icon as fixed RGBA data
    icons-palvery/32x32.png          the same pixels
    icons-palvery/128x128.png
    icons-palvery/128x128@2x.png     256 by 256
    icons-palvery/icon.ico           PNG images of 32, 16, 24, 48, 64 and 256 pixels, in that order

The design: an emerald square (#059669) with three parallel white strokes at 45 degrees, each
rising from lower left to upper right. Geometry is given on the 32-pixel grid, x to the right and
y downwards, pixel (x, y) covering the unit square from (x, y) to (x + 1, y + 1); other sizes
scale it. Each pixel takes its colour from the distance between its centre and the nearest
stroke: a linear ramp RAMP output pixels wide, centred on the stroke's edge, blends white into
emerald (below 32 pixels the ramp narrows with the design). The 32-pixel rendering has 675
pixels exactly emerald, 69 exactly white and 280 blends of the two; rows and columns 0 to 3 and
29 to 31 are plain emerald. The check mode verifies these counts.

Python 3 standard library only. The PNG files are compressed with zlib; the check compares their
decoded pixels, so another zlib version that compresses differently still passes.
"""

import math
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent

EMERALD = (5, 150, 105)
WHITE = (255, 255, 255)

# Stroke centre lines on the 32-pixel grid, as drawn: each nominal line moved by SHIFT along both
# axes and shortened by TRIM at each end. Round caps.
NOMINAL_STROKES = (((6, 18), (18, 6)), ((10, 22), (22, 10)), ((13, 25), (25, 13)))
SHIFT = 0.85
TRIM = 0.35
HALF_WIDTH = 1.80
RAMP = 2.56

ICON_SIZE = 32
ICO_SIZES = (32, 16, 24, 48, 64, 256)
PNG_FILES = (("icons-palvery/32x32.png", 32), ("icons-palvery/128x128.png", 128),
             ("icons-palvery/128x128@2x.png", 256))
ICO_FILE = "icons-palvery/icon.ico"
CPP_FILE = "context/default_window_icon.cpp"

# What the 32-pixel rendering must give: exactly emerald, exactly white, blends.
EXPECTED_COUNTS = (675, 69, 280)
PLAIN_BORDER = tuple(range(0, 4)) + tuple(range(29, 32))


def strokes():
    """The drawn strokes as (start, unit direction, length) on the 32-pixel grid."""
    drawn = []
    for (ax, ay), (bx, by) in NOMINAL_STROKES:
        ax, ay, bx, by = ax + SHIFT, ay + SHIFT, bx + SHIFT, by + SHIFT
        length = math.sqrt((bx - ax) ** 2 + (by - ay) ** 2)
        ux, uy = (bx - ax) / length, (by - ay) / length
        drawn.append(((ax + ux * TRIM, ay + uy * TRIM), (ux, uy), length - 2 * TRIM))
    return drawn


def distance_to_strokes(x, y, drawn):
    """Distance from (x, y) to the nearest stroke's centre segment, in design units.

    Only IEEE-exact operations (no hypot), so every Python gives the same bytes."""
    best = math.inf
    for (ax, ay), (ux, uy), length in drawn:
        along = min(max((x - ax) * ux + (y - ay) * uy, 0.0), length)
        dx, dy = ax + ux * along - x, ay + uy * along - y
        best = min(best, math.sqrt(dx * dx + dy * dy))
    return best


def channel(low, high, coverage):
    return int(math.floor(low + (high - low) * coverage + 0.5))


def render(size):
    """RGBA bytes of the icon at size by size pixels, rows top to bottom."""
    scale = size / ICON_SIZE
    ramp = RAMP * min(1.0, scale)
    drawn = strokes()
    pixels = bytearray()
    for py in range(size):
        for px in range(size):
            x, y = (px + 0.5) / scale, (py + 0.5) / scale
            edge = (distance_to_strokes(x, y, drawn) - HALF_WIDTH) * scale
            coverage = min(max(0.5 - edge / ramp, 0.0), 1.0)
            pixels += bytes(channel(lo, hi, coverage) for lo, hi in zip(EMERALD, WHITE))
            pixels.append(255)
    return bytes(pixels)


def classify(pixels, size):
    """Counts of exactly emerald, exactly white and other pixels, and the pixels' colours."""
    emerald = white = other = 0
    for i in range(0, size * size * 4, 4):
        rgb = tuple(pixels[i:i + 3])
        if rgb == EMERALD:
            emerald += 1
        elif rgb == WHITE:
            white += 1
        else:
            other += 1
    return emerald, white, other


# --- PNG ---------------------------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_png(pixels, size):
    """8-bit RGBA (colour type 6), not interlaced, no ancillary chunks: the same bytes each run."""
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    stride = size * 4
    raw = b"".join(b"\x00" + pixels[row * stride:(row + 1) * stride] for row in range(size))
    return (PNG_SIGNATURE + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def decode_png(data):
    """(width, height, RGBA bytes) of an 8-bit RGBA non-interlaced PNG; ValueError otherwise."""
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG stream")
    at, header, idat = len(PNG_SIGNATURE), None, b""
    while at < len(data):
        if at + 8 > len(data):
            raise ValueError("truncated chunk")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("truncated chunk")
        if struct.unpack(">I", crc)[0] != zlib.crc32(kind + body) & 0xFFFFFFFF:
            raise ValueError(f"bad CRC in chunk {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, compression, filtering, interlace = header
    if (depth, colour, compression, filtering, interlace) != (8, 6, 0, 0, 0):
        raise ValueError(f"not 8-bit RGBA without interlacing: {header}")
    raw = zlib.decompress(idat)
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise ValueError("image data of the wrong length")
    out, previous = bytearray(), bytearray(stride)
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 0:
                add = 0
            elif kind == 1:
                add = left
            elif kind == 2:
                add = up
            elif kind == 3:
                add = (left + up) // 2
            elif kind == 4:
                guess = left + up - corner
                da, db, dc = abs(guess - left), abs(guess - up), abs(guess - corner)
                add = left if da <= db and da <= dc else up if db <= dc else corner
            else:
                raise ValueError(f"unknown filter type {kind}")
            line[i] = (line[i] + add) & 0xFF
        out += line
        previous = line
    return width, height, bytes(out)


# --- ICO ---------------------------------------------------------------------------------------

def encode_ico(images):
    """An icon directory of PNG images [(size, png bytes)], in the order given."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, png in images:
        side = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return directory + b"".join(png for _, png in images)


def decode_ico(data):
    """[(width byte, height byte, PNG bytes)] of an icon file; ValueError when malformed."""
    if len(data) < 6:
        raise ValueError("truncated icon header")
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon file")
    images = []
    for index in range(count):
        entry = data[6 + 16 * index:22 + 16 * index]
        if len(entry) != 16:
            raise ValueError("truncated icon directory")
        width, height, colours, zero, planes, bits, length, offset = struct.unpack("<BBBBHHII",
                                                                                  entry)
        if (colours, zero, planes, bits) != (0, 0, 1, 32):
            raise ValueError(f"entry {index + 1}: unexpected fields {entry.hex()}")
        if offset + length > len(data):
            raise ValueError(f"entry {index + 1}: image outside the file")
        images.append((width, height, data[offset:offset + length]))
    return images


# --- C++ ---------------------------------------------------------------------------------------

def cpp_source(pixels):
    lines = [
        "// Generated by tools/gen_icons.py; edit the design there and run it again.",
        "",
        '#include "context/default_window_icon.hpp"',
        "",
        "namespace kandrel::context {",
        "",
        "// clang-format off",
        "const std::array<std::uint8_t, 4096> default_window_icon_pixels = {",
    ]
    for at in range(0, len(pixels), 16):
        lines.append("    " + " ".join(f"0x{b:02x}," for b in pixels[at:at + 16]))
    lines += ["};", "// clang-format on", "", "}  // namespace kandrel::context", ""]
    return "\n".join(lines)


# --- driver ------------------------------------------------------------------------------------

def outputs():
    """Every output file: {relative path: bytes}."""
    rendered = {size: render(size) for size in set(ICO_SIZES) | {s for _, s in PNG_FILES}}
    files = {CPP_FILE: cpp_source(rendered[ICON_SIZE]).encode("ascii")}
    for path, size in PNG_FILES:
        files[path] = encode_png(rendered[size], size)
    files[ICO_FILE] = encode_ico([(size, encode_png(rendered[size], size)) for size in ICO_SIZES])
    return rendered, files


def design_problems(pixels):
    problems = []
    counts = classify(pixels, ICON_SIZE)
    if counts != EXPECTED_COUNTS:
        problems.append(f"32-pixel icon: emerald/white/blend counts {counts}, "
                        f"expected {EXPECTED_COUNTS}")
    for py in range(ICON_SIZE):
        for px in range(ICON_SIZE):
            if px in PLAIN_BORDER or py in PLAIN_BORDER:
                at = (py * ICON_SIZE + px) * 4
                if tuple(pixels[at:at + 4]) != EMERALD + (255,):
                    problems.append(f"32-pixel icon: border pixel ({px}, {py}) is not emerald")
    return problems


def check(rendered, files):
    problems = design_problems(rendered[ICON_SIZE])
    cpp_path = ROOT / CPP_FILE
    if not cpp_path.is_file() or cpp_path.read_bytes() != files[CPP_FILE]:
        problems.append(f"{CPP_FILE} differs from the rendering")
    for path, size in PNG_FILES:
        try:
            width, height, pixels = decode_png((ROOT / path).read_bytes())
            if (width, height) != (size, size) or pixels != rendered[size]:
                problems.append(f"{path}: pixels differ from the rendering")
        except (OSError, ValueError, zlib.error) as error:
            problems.append(f"{path}: {error}")
    try:
        images = decode_ico((ROOT / ICO_FILE).read_bytes())
        if [w for w, _, _ in images] != [0 if s == 256 else s for s in ICO_SIZES]:
            problems.append(f"{ICO_FILE}: sizes {[w for w, _, _ in images]}, expected {ICO_SIZES}")
        for (width_byte, height_byte, png), size in zip(images, ICO_SIZES):
            width, height, pixels = decode_png(png)
            if width_byte != height_byte or (width, height) != (size, size):
                problems.append(f"{ICO_FILE}: the {size}-pixel entry holds {width}x{height}")
            elif pixels != rendered[size]:
                problems.append(f"{ICO_FILE}: the {size}-pixel image differs from the rendering")
    except (OSError, ValueError, zlib.error) as error:
        problems.append(f"{ICO_FILE}: {error}")
    return problems


def main(argv):
    if argv not in ([], ["--check"]):
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: gen_icons.py [--check]", file=sys.stderr)
        return 2
    rendered, files = outputs()
    if argv == ["--check"]:
        problems = check(rendered, files)
        for problem in problems:
            print(f"gen_icons: {problem}", file=sys.stderr)
        return 1 if problems else 0
    problems = design_problems(rendered[ICON_SIZE])
    for problem in problems:
        print(f"gen_icons: {problem}", file=sys.stderr)
    if problems:
        return 1
    for path, data in files.items():
        target = ROOT / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
