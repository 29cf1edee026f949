#!/usr/bin/env python3
"""Writes the image reader's hostile seeds into tests/fuzz/corpus/ImageReader/: files whose
headers claim more than their data holds, or whose decoding would run far past the kit's budget.
The readers' table tests build the same kinds of file in memory. Run by hand; the files are kept
in the repository."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "ImageReader")


def hdr(w, h, data=b""):
    return b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n" % (h, w) + data


def tga(image_type, w, h, bits=32, body=b""):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, w, h, bits, 0x20) + body


def bmp(w, h, bits, palette=b"", rows=b"", offset=None):
    at = 54 + len(palette) if offset is None else offset
    return (b"BM" + struct.pack("<IHHI", 54 + len(palette) + len(rows), 0, 0, at)
            + struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(rows), 2835, 2835, len(palette) // 4, 0)
            + palette + rows)


class LzwBits:
    """GIF's LZW codes, least significant bit first."""

    def __init__(self):
        self.out, self.acc, self.count = bytearray(), 0, 0

    def put(self, code, bits):
        self.acc |= code << self.count
        self.count += bits
        while self.count >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.count -= 8

    def finish(self):
        if self.count:
            self.out.append(self.acc & 0xFF)
        return bytes(self.out)


def zero_run_codes(count):
    """count pixels of index 0: after a clear the n-th code stands for n zeros."""
    bits = LzwBits()
    state = {}

    def put(code):
        bits.put(code, state["bits"])
        if state["next"] < 4097:
            state["next"] += 1
            if state["next"] > state["limit"] and state["bits"] < 12:
                state["limit"] <<= 1
                state["bits"] += 1

    def clear():
        put(4)
        state.update(bits=3, next=6, limit=8, since=0)

    state.update(bits=3, next=6, limit=8, since=0)
    clear()
    while count > 0:
        run = min(count, state["since"] + 1)
        put(0 if run == 1 else run + 4)
        count -= run
        state["since"] += 1
        if state["since"] == 4000 and count > 0:
            clear()
    put(5)
    return bits.finish()


def gif(w, h, frames):
    """frames: (left, top, width, height, interlaced, pixels coded)."""
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80, 0, 0) + bytes([0x11, 0x22, 0x33, 0, 0, 0])
    for left, top, fw, fh, interlaced, coded in frames:
        out += b"," + struct.pack("<HHHHB", left, top, fw, fh, 0x40 if interlaced else 0) + b"\x02"
        codes = zero_run_codes(coded)
        for at in range(0, len(codes), 255):
            block = codes[at:at + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    return out + b";"


class ScanBits:
    """JPEG entropy-coded bits, most significant first, 0xFF followed by a stuffed 0."""

    def __init__(self):
        self.out, self.byte, self.used = bytearray(), 0, 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.byte = (self.byte << 1) | ((value >> i) & 1)
            self.used += 1
            if self.used == 8:
                self.out.append(self.byte)
                if self.byte == 0xFF:
                    self.out.append(0)
                self.byte, self.used = 0, 0

    def finish(self):
        while self.used:
            self.put(1, 1)
        return bytes(self.out)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def empty_progressive_jpeg(w, h, components, scans, dc_bits=None):
    """All coefficients zero: a DC scan at one bit a block, then AC scans of the first
    component, each one end-of-band run (as the table tests' MakeEmptyProgressiveJpeg).
    dc_bits cuts the DC scan's data short."""
    out = b"\xFF\xD8" + segment(0xDB, b"\x00" + b"\x01" * 64)
    frame = struct.pack(">BHHB", 8, h, w, components)
    for c in range(components):
        frame += bytes([c + 1, 0x22 if c == 0 and components == 3 else 0x11, 0])
    out += segment(0xC2, frame)
    out += segment(0xC4, bytes([0x00, 1] + [0] * 15 + [0]))
    out += segment(0xC4, bytes([0x10, 0, 0, 0, 15] + [0] * 12 + [r << 4 for r in range(15)]))
    sos = bytes([components]) + b"".join(bytes([c + 1, 0]) for c in range(components)) + b"\x00\x00\x00"
    out += segment(0xDA, sos)
    luma = ((w + 7) // 8) * ((h + 7) // 8)
    blocks = luma if components == 1 else ((w + 15) // 16) * ((h + 15) // 16) * 6
    bits = ScanBits()
    bits.put(0, blocks if dc_bits is None else dc_bits)
    out += bits.finish()
    if dc_bits is not None:
        return out
    for scan in range(1, scans):
        k, step = 1 + (scan - 1) // 10, (scan - 1) % 10
        ah = 0 if step == 0 else 10 - step
        al = 9 if step == 0 else ah - 1
        out += segment(0xDA, bytes([1, 1, 0, k, k, ah << 4 | al]))
        bits, left = ScanBits(), luma
        while left:
            run = min(left, 32767)
            r = run.bit_length() - 1
            bits.put(r, 4)
            bits.put(run - (1 << r), r)
            left -= run
        out += bits.finish()
    return out + b"\xFF\xD9"


SEEDS = {
    # A run-length scanline start and nothing, or only zero counts, after it.
    "hdr-run-stall.hdr": hdr(8, 1, b"\x02\x02\x00\x08"),
    "hdr-zero-counts.hdr": hdr(8, 1, b"\x02\x02\x00\x08" + b"\x00" * 16),
    "hdr-header-only.hdr": hdr(4096, 4096),
    "tga-header-only.tga": tga(2, 8192, 8192),
    "tga-rle-overreach.tga": tga(10, 6168, 6168, 32, b"\xFF\x01\x02\x03\x04"),
    "bmp-header-only.bmp": bmp(8192, 8192, 24),
    "bmp-palette-in-header.bmp": bmp(1, 1, 8, rows=b"\x00\x00\x00\x00", offset=50),
    # A frame 16384 wide over a 1 x 1 screen; one 16384 x 16384 down a 1 x 16384 screen, its
    # data only begun.
    "gif-wide-frame.gif": gif(1, 1, [(0, 0, 16384, 64, False, 16384 * 64)]),
    "gif-frame-past-budget.gif": gif(1, 16384, [(0, 0, 16384, 16384, False, 64)]),
    # 257 scans of 1024 x 1024; coefficients and image of 8192 x 8192 past the budget.
    "jpeg-many-scans.jpg": empty_progressive_jpeg(1024, 1024, 1, 257),
    "jpeg-coefficients-past-budget.jpg": empty_progressive_jpeg(8192, 8192, 3, 2, dc_bits=64),
}

if __name__ == "__main__":
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")
