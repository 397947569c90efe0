# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the HEIF and WebP bombs of bench/bombs.sh into a folder (those already there are kept):

  heic-size-lie.heic     369 bytes: ispe says 64x64, the HEVC sequence header 30000x30000
  heif-items.heic        10,000 image items
  icc-heif-colr.heic     a 13 MB ICC profile in the primary image's colr box
  heif-grid-16384.heic   a 16384x16384 grid of 64 references to one 2048x2048 tile
  webp-canvas-1.webp,    94-byte animations of one 1x1 frame on an 11000x11000 canvas
  webp-canvas-2.webp

The grid's tile is encoded by libheif's HEVC encoder (through ctypes); the rest is written by hand.
With --small, small files of the same shapes are written instead, as fuzzing seeds that reach
the item, grid, overlay and colour profile paths.
    make_modern_bombs.py [--small] FOLDER
"""
import ctypes
import io
import os
import struct
import sys
import tempfile

from PIL import Image


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def full_box(kind, version, flags, payload):
    return box(kind, struct.pack(">I", (version << 24) | flags) + payload)


class Bits:
    def __init__(self):
        self.bits = []

    def u(self, count, value):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def ue(self, value):
        code = value + 1
        length = code.bit_length()
        self.u(length - 1, 0)
        self.u(length, code)

    def se(self, value):
        self.ue(2 * value - 1 if value > 0 else -2 * value)

    def rbsp(self):
        self.u(1, 1)
        while len(self.bits) % 8:
            self.bits.append(0)
        raw = bytes(int("".join(map(str, self.bits[i:i + 8])), 2) for i in range(0, len(self.bits), 8))
        out, zeros = bytearray(), 0
        for b in raw:  # emulation prevention
            if zeros >= 2 and b <= 3:
                out.append(3)
                zeros = 0
            out.append(b)
            zeros = zeros + 1 if b == 0 else 0
        return bytes(out)


def profile_tier_level(bits):
    bits.u(2, 0), bits.u(1, 0), bits.u(5, 1)  # Main
    bits.u(32, 0x60000000)
    bits.u(4, 0b1001)  # progressive, frame only
    bits.u(43, 0), bits.u(1, 0)
    bits.u(8, 186)


def nal(kind, payload):
    return bytes([kind << 1, 1]) + payload


def vps():
    b = Bits()
    b.u(4, 0), b.u(1, 1), b.u(1, 1), b.u(6, 0), b.u(3, 0), b.u(1, 1), b.u(16, 0xFFFF)
    profile_tier_level(b)
    b.u(1, 1), b.ue(0), b.ue(0), b.ue(0)
    b.u(6, 0), b.ue(0), b.u(1, 0), b.u(1, 0)
    return nal(32, b.rbsp())


def sps(width, height):
    b = Bits()
    b.u(4, 0), b.u(3, 0), b.u(1, 1)
    profile_tier_level(b)
    b.ue(0), b.ue(1), b.ue(width), b.ue(height), b.u(1, 0)
    b.ue(0), b.ue(0), b.ue(4)
    b.u(1, 1), b.ue(0), b.ue(0), b.ue(0)
    b.ue(0), b.ue(3), b.ue(0), b.ue(3), b.ue(0), b.ue(0)
    b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0)
    b.ue(0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0)
    return nal(33, b.rbsp())


def pps():
    b = Bits()
    b.ue(0), b.ue(0), b.u(1, 0), b.u(1, 0), b.u(3, 0), b.u(1, 0), b.u(1, 0)
    b.ue(0), b.ue(0), b.se(0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.se(0), b.se(0)
    b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0), b.u(1, 0)
    b.u(1, 0), b.u(1, 0), b.ue(0), b.u(1, 0), b.u(1, 0)
    return nal(34, b.rbsp())


def idr_slice():
    b = Bits()
    b.u(1, 1), b.u(1, 0), b.ue(0), b.ue(2), b.se(0)
    b.u(1, 1)
    while len(b.bits) % 8:
        b.bits.append(0)
    head = bytes(int("".join(map(str, b.bits[i:i + 8])), 2) for i in range(0, len(b.bits), 8))
    return nal(19, head + bytes([0x55] * 16))


def hvcc(nals):
    head = bytes([1, 1]) + struct.pack(">I", 0x60000000) + bytes(6) + bytes([186])
    head += bytes([0xF0, 0x00, 0xFC, 0xFD, 0xF8, 0xF8, 0, 0, 0x0F])
    arrays = bytes([len(nals)])
    for unit in nals:
        arrays += bytes([0x80 | (unit[0] >> 1)]) + struct.pack(">HH", 1, len(unit)) + unit
    return box(b"hvcC", head + arrays)


def ispe(width, height):
    return full_box(b"ispe", 0, 0, struct.pack(">II", width, height))


def heif(items, properties, associations, primary, data, references=b""):
    """items: [(id, type, hidden, (offset in data, length) or None)]; associations:
    [(id, [property index from 1])]; data: the mdat payload."""
    ftyp = box(b"ftyp", b"heic" + bytes(4) + b"mif1heic")
    hdlr = full_box(b"hdlr", 0, 0, bytes(4) + b"pict" + bytes(13))
    pitm = full_box(b"pitm", 0, 0, struct.pack(">H", primary))
    infe = b"".join(full_box(b"infe", 2, 1 if hidden else 0, struct.pack(">HH", i, 0) + t + b"\0")
                    for i, t, hidden, _ in items)
    iinf = full_box(b"iinf", 0, 0, struct.pack(">H", len(items)) + infe)
    ipco = box(b"ipco", b"".join(properties))
    ipma_entries = b"".join(struct.pack(">HB", i, len(p)) + bytes(0x80 | k for k in p)
                            for i, p in associations)
    ipma = full_box(b"ipma", 0, 0, struct.pack(">I", len(associations)) + ipma_entries)
    iprp = box(b"iprp", ipco + ipma)
    iref = full_box(b"iref", 0, 0, references) if references else b""
    located = [(i, extent) for i, _, _, extent in items if extent]

    def meta_with(mdat_start):
        iloc = full_box(b"iloc", 0, 0, bytes([0x44, 0x00]) + struct.pack(">H", len(located)) +
                        b"".join(struct.pack(">HHHII", i, 0, 1, mdat_start + o, n)
                                 for i, (o, n) in located))
        return full_box(b"meta", 0, 0, hdlr + pitm + iinf + iref + iprp + iloc)

    mdat_start = len(ftyp) + len(meta_with(0)) + 8
    return ftyp + meta_with(mdat_start) + box(b"mdat", data)


def size_lie():
    stream = idr_slice()
    data = struct.pack(">I", len(stream)) + stream
    return heif([(1, b"hvc1", False, (0, len(data)))],
                [hvcc([vps(), sps(30000, 30000), pps()]), ispe(64, 64)], [(1, [1, 2])], 1, data)


def many_items(count):
    stream = idr_slice()
    data = struct.pack(">I", len(stream)) + stream
    items = [(i, b"hvc1", i != 1, (0, len(data))) for i in range(1, count + 1)]
    return heif(items, [hvcc([vps(), sps(64, 64), pps()]), ispe(64, 64)],
                [(i, [1, 2]) for i in range(1, count + 1)], 1, data)


def big_profile(size):
    stream = idr_slice()
    data = struct.pack(">I", len(stream)) + stream
    profile = bytearray(size)
    profile[0:4] = struct.pack(">I", size)
    profile[36:40] = b"acsp"
    colr = box(b"colr", b"prof" + bytes(profile))
    return heif([(1, b"hvc1", False, (0, len(data)))],
                [hvcc([vps(), sps(64, 64), pps()]), ispe(64, 64), colr], [(1, [1, 2, 3])], 1,
                data)


class HeifError(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("subcode", ctypes.c_int), ("message", ctypes.c_char_p)]


def encode_tile(side):
    """hvcC box and coded data of a grey side x side picture from libheif's encoder."""
    lib = ctypes.CDLL("libheif.so.1")
    for name in ("heif_context_get_encoder_for_format", "heif_image_create", "heif_image_add_plane",
                 "heif_context_encode_image", "heif_context_write_to_file"):
        getattr(lib, name).restype = HeifError
    lib.heif_context_alloc.restype = ctypes.c_void_p
    lib.heif_image_get_plane.restype = ctypes.c_void_p
    ctx = ctypes.c_void_p(lib.heif_context_alloc())
    enc, img = ctypes.c_void_p(), ctypes.c_void_p()
    if lib.heif_context_get_encoder_for_format(ctx, 1, ctypes.byref(enc)).code:
        raise SystemExit("libheif has no HEVC encoder here")
    lib.heif_encoder_set_lossy_quality(enc, 50)
    lib.heif_image_create(side, side, 0, 1, ctypes.byref(img))
    for channel, size in ((0, side), (1, side // 2), (2, side // 2)):
        lib.heif_image_add_plane(img, channel, size, size, 8)
        stride = ctypes.c_int()
        plane = lib.heif_image_get_plane(img, channel, ctypes.byref(stride))
        ctypes.memset(plane, 128, stride.value * size)
    handle = ctypes.c_void_p()
    if lib.heif_context_encode_image(ctx, img, enc, None, ctypes.byref(handle)).code:
        raise SystemExit("libheif's encoder refuses the tile")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "tile.heic").encode()
        lib.heif_context_write_to_file(ctx, path)
        made = open(path, "rb").read()
    at = made.index(b"hvcC") - 4
    config = made[at:at + struct.unpack(">I", made[at:at + 4])[0]]
    at = made.index(b"mdat") - 4
    return config, made[at + 8:at + struct.unpack(">I", made[at:at + 4])[0]]


def grid(side, tile_side, kind=b"grid"):
    config, data = encode_tile(tile_side)
    per_row = side // tile_side
    count = per_row * per_row
    if kind == b"grid":
        descriptor = struct.pack(">BBBBII", 0, 1, per_row - 1, per_row - 1, side, side)
    else:  # an overlay: fill colour, canvas, then each reference's offset
        descriptor = struct.pack(">BB4HII", 0, 1, 0, 0, 0, 0xFFFF, side, side) + b"".join(
            struct.pack(">ii", (k % per_row) * tile_side, (k // per_row) * tile_side)
            for k in range(count))
    payload = data + descriptor
    items = [(1, kind, False, (len(data), len(descriptor))), (2, b"hvc1", True, (0, len(data)))]
    references = box(b"dimg", struct.pack(">HH", 1, count) + struct.pack(">H", 2) * count)
    return heif(items, [config, ispe(tile_side, tile_side), ispe(side, side)],
                [(1, [3]), (2, [1, 2])], 1, payload, references)


def animated_webp(side):
    def chunk(kind, payload):
        pad = b"\0" if len(payload) % 2 else b""
        return kind + struct.pack("<I", len(payload)) + payload + pad

    def u24(value):
        return struct.pack("<I", value)[:3]

    # A lossless 1x1 frame as Pillow writes it.
    out = io.BytesIO()
    Image.new("RGB", (1, 1), (10, 20, 30)).save(out, "WEBP", lossless=True)
    lossless = out.getvalue()[20:]
    lossless = lossless[:struct.unpack("<I", out.getvalue()[16:20])[0]]
    frame = u24(0) + u24(0) + u24(0) + u24(0) + u24(100) + bytes([0]) + chunk(b"VP8L", lossless)
    body = (b"WEBP" + chunk(b"VP8X", bytes([0x12, 0, 0, 0]) + u24(side - 1) + u24(side - 1)) +
            chunk(b"ANIM", bytes(4) + struct.pack("<H", 0)) + chunk(b"ANMF", frame))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    folder = sys.argv[-1]
    small = {
        "seed-size-lie.heic": size_lie,
        "seed-items.heic": lambda: many_items(40),
        "seed-profile.heic": lambda: big_profile(2048),
        "seed-grid.heic": lambda: grid(128, 64),
        "seed-overlay.heic": lambda: grid(128, 64, b"iovl"),
        "seed-canvas.webp": lambda: animated_webp(300),
    }
    makers = small if "--small" in sys.argv else {
        "heic-size-lie.heic": size_lie,
        "heif-items.heic": lambda: many_items(10000),
        "icc-heif-colr.heic": lambda: big_profile(13 << 20),
        "heif-grid-16384.heic": lambda: grid(16384, 2048),
        "webp-canvas-1.webp": lambda: animated_webp(11000),
        "webp-canvas-2.webp": lambda: animated_webp(11000),
    }
    for name, make in makers.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path + ".part", "wb") as f:
                f.write(make())
            os.rename(path + ".part", path)


if __name__ == "__main__":
    main()
