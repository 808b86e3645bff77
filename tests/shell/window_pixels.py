"""Checks a root-window dump (xwd, 24-bit TrueColor) of the first document
window: a white page with dark text lines; red spelling waves under the
second line (misspelled words) and none under the first (correct words)."""
import struct
import sys

# --any-text: only whether some text shows (for timing the first paint).
any_text = sys.argv[1] == '--any-text'
data = open(sys.argv[-1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, byte_order, bpp, bpl, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
if bpp not in (24, 32):
    sys.exit('unexpected depth %d' % bpp)
step = bpp // 8
pixels = data[header_size + ncolors * 12:]


def rgb(x, y):
    o = y * bpl + x * step
    b = pixels[o:o + step]
    if byte_order == 0:
        return (b[2], b[1], b[0])
    return (b[0], b[1], b[2]) if step == 3 else (b[1], b[2], b[3])


def dark(p): return sum(p) < 200
def red(p): return p[0] > 150 and p[1] < 90 and p[2] < 90


# Rows with dark ink inside the page (between x 120 and 620), grouped into lines.
rows = [y for y in range(60, min(height, 700)) if any(dark(rgb(x, y)) for x in range(120, 620, 1))]
lines = []
for y in rows:
    if lines and y - lines[-1][1] <= 2:
        lines[-1][1] = y
    else:
        lines.append([y, y])
lines = [l for l in lines if l[1] - l[0] >= 5]  # text, not frames or waves
if any_text:
    sys.exit(0 if lines else 1)
if len(lines) < 3:
    sys.exit('expected text lines on the page, found %d' % len(lines))


def reds(top, bottom):
    return sum(1 for y in range(top, bottom) for x in range(120, 620) if red(rgb(x, y)))


first, second = lines[0], lines[1]
gap = second[0] - first[1]
below_first = reds(first[0], first[1] + gap // 2 + 3)
below_second = reds(second[0], second[1] + gap // 2 + 3)
if below_first:
    sys.exit('%d red pixels under the correctly spelt first line' % below_first)
if below_second < 20:
    sys.exit('no spelling wave under the misspelt second line (%d)' % below_second)
