#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an image file with an independent reader (Pillow, plus a look at the raw bytes where the
reader hides what the tests check) and prints what it finds as key=value lines."""
import struct
import sys
import zlib

from PIL import Image

# Bit-length counts of the example Huffman tables every JPEG encoder ships: DC and AC for
# luminance, then for chrominance.
STANDARD_HUFFMAN_BITS = [
    bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]),
    bytes([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]),
    bytes([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]),
    bytes([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77]),
]


def png_details(data):
    pos, idat, width, bit_depth, colour_type, palette = 8, b"", 0, 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, _, bit_depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = length // 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    stride = (width * channels * bit_depth + 7) // 8
    raw = zlib.decompress(idat)
    filters = sorted({raw[i] for i in range(0, len(raw), stride + 1)})
    print("png_colortype=%d" % colour_type)
    print("png_bitdepth=%d" % bit_depth)
    print("png_palette=%d" % palette)
    print("png_filters=%s" % ",".join(str(f) for f in filters))
    print("png_zlib_level=%d" % (idat[1] >> 6))


def jpeg_details(data, image):
    bits = []
    pos = 2
    while pos + 4 <= len(data) and data[pos] == 0xFF:
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker == 0xC4:
            body = data[pos + 4:pos + 2 + length]
            while body:
                counts = body[1:17]
                bits.append(counts)
                body = body[17 + sum(counts):]
        if marker == 0xDA:
            break
        pos += 2 + length
    standard = sorted(bits) == sorted(STANDARD_HUFFMAN_BITS)
    print("jpeg_huffman=%s" % ("standard" if standard else "optimised"))
    print("jpeg_luma_table=%s" % ",".join(str(v) for v in sorted(image.quantization[0])))


def gif_details(data):
    flags = data[10]
    pos = 13 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0)
    interlace = []
    while pos < len(data) and data[pos] != 0x3B:
        if data[pos] == 0x21:
            pos += 2
        else:
            image_flags = data[pos + 9]
            interlace.append("1" if image_flags & 0x40 else "0")
            pos += 10
            if image_flags & 0x80:
                pos += 3 * (2 << (image_flags & 7))
            pos += 1  # LZW code size
        while data[pos] != 0:
            pos += data[pos] + 1
        pos += 1
    print("gif_interlace=%s" % ",".join(interlace))


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    image = Image.open(path)
    print("format=%s" % image.format)
    print("size=%dx%d" % image.size)
    print("mode=%s" % image.mode)
    frames = getattr(image, "n_frames", 1)
    print("frames=%d" % frames)
    if image.format == "PNG":
        png_details(data)
    elif image.format == "JPEG":
        jpeg_details(data, image)
    elif image.format == "GIF":
        gif_details(data)
    elif image.format == "BMP":
        print("bmp_bits=%d" % struct.unpack("<H", data[28:30])[0])
    for frame in range(frames):
        # A fresh reader per frame: Pillow trips over pages whose modes differ when it seeks
        # from one to the next.
        image = Image.open(path)
        image.seek(frame)
        if image.mode == "CMYK":
            print("raw%d=%s" % (frame, image.tobytes().hex()))
        print("rgb%d=%s" % (frame, image.convert("RGB").tobytes().hex()))
        print("size%d=%dx%d" % ((frame,) + image.size))


if __name__ == "__main__":
    main()
