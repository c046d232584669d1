#!/usr/bin/env python3
"""What a screenshot (xwd -root) of the window tests shows, for the checks
of run_xvfb.sh, and a PNG of it for a person to look at.

  xwd_picture.py box FILE.xwd X Y W H   the bounding box of the lit pixels
                                         (brighter than dark grey) within
                                         the rectangle: "x y w h", or "none"
  xwd_picture.py png FILE.xwd OUT.png   the screenshot as a PNG
"""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = struct.unpack('>25I', data[:100])
    header_size, _version, pixmap_format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    # Xvfb's 24-bit screen keeps each pixel in 32 bits.
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or bytes_per_line < 4 * width:
        raise SystemExit(f'{path}: not a screenshot of 32-bit pixels')
    start = header_size + 12 * ncolors
    order = '<' if byte_order == 0 else '>'

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    shifts = [shift(red_mask), shift(green_mask), shift(blue_mask)]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        values = struct.unpack(f'{order}{width}I', line)
        rows.append([((v >> shifts[0]) & 255, (v >> shifts[1]) & 255, (v >> shifts[2]) & 255)
                     for v in values])
    return width, height, rows


def lit(pixel):
    return max(pixel) > 0x50


def box(path, x0, y0, w, h):
    width, height, rows = read_xwd(path)
    xs, ys = [], []
    for y in range(max(y0, 0), min(y0 + h, height)):
        row = rows[y]
        for x in range(max(x0, 0), min(x0 + w, width)):
            if lit(row[x]):
                xs.append(x)
                ys.append(y)
    if not xs:
        return 'none'
    return f'{min(xs)} {min(ys)} {max(xs) - min(xs) + 1} {max(ys) - min(ys) + 1}'


def png(path, out):
    width, height, rows = read_xwd(path)
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(out, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 6)))
        f.write(chunk(b'IEND', b''))


def main(args):
    if len(args) == 6 and args[0] == 'box':
        print(box(args[1], *map(int, args[2:])))
    elif len(args) == 3 and args[0] == 'png':
        png(args[1], args[2])
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
