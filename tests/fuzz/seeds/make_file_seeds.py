#!/usr/bin/env python3
"""Writes the seed inputs of the file readers' fuzz targets (gif_frames,
picture_files, text_import, network_probe, settings_files) into
tests/fuzz/corpus/<name>/. Every seed is built here from its format's rules;
run it again after changing it and commit what it writes."""
import os
import struct
import sys
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


# --- GIF ---

def lzw_codes(pixels, min_size):
    """The pixels as uncompressed LZW: a clear code before every code so the
    code size never grows, then the end code."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    codes = []
    for p in pixels:
        codes += [clear, p]
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << count
        count += size
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out) + b"\x00"


def gif_frame(left, top, w, h, pixels, delay=None, transparent=None):
    out = b""
    if delay is not None or transparent is not None:
        flags = 0x01 if transparent is not None else 0
        out += b"\x21\xF9\x04" + bytes([flags]) + struct.pack("<H", delay or 0) + \
            bytes([transparent or 0]) + b"\x00"
    out += b"\x2C" + struct.pack("<HHHH", left, top, w, h) + b"\x00"
    return out + b"\x02" + sub_blocks(lzw_codes(pixels, 2))


def gif(w, h, frames, loop=False, version=b"GIF89a"):
    palette = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 0])
    out = version + struct.pack("<HH", w, h) + b"\xF1\x00\x00" + palette
    if loop:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    return out + b"".join(frames) + b"\x3B"


def gif_seeds():
    put("gif_frames", "one_pixel.gif", gif(1, 1, [gif_frame(0, 0, 1, 1, [1])], version=b"GIF87a"))
    put("gif_frames", "two_frames_looping.gif",
        gif(3, 2, [gif_frame(0, 0, 3, 2, [1, 2, 3, 0, 1, 2], delay=10),
                   gif_frame(1, 0, 2, 2, [3, 3, 0, 0], delay=10, transparent=0)], loop=True))
    put("gif_frames", "frame_past_screen.gif", gif(2, 2, [gif_frame(1, 1, 3, 3, [1] * 9)]))
    whole = gif(4, 4, [gif_frame(0, 0, 4, 4, [2] * 16), gif_frame(0, 0, 4, 4, [1] * 16)])
    put("gif_frames", "cut_in_second_frame.gif", whole[:len(whole) - 12])
    put("gif_frames", "side_too_large.gif", gif(9000, 1, [gif_frame(0, 0, 1, 1, [1])]))
    put("gif_frames", "comment_and_unknown_block.gif",
        gif(2, 1, [b"\x21\xFE\x05hello\x00", gif_frame(0, 0, 2, 1, [1, 2])])
        [:-1] + b"\x99" + gif_frame(0, 0, 2, 1, [3, 3]) + b"\x3B")
    put("gif_frames", "not_a_gif.txt", b"GIF90a this is text")


# --- pictures ---

def bmp24(w, h, rgb):
    stride = (w * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(h)):
        row = b"".join(bytes([b, g, r]) for (r, g, b) in rgb[y * w:(y + 1) * w])
        rows += row + b"\x00" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 54) + header + rows


def bmp8(w, h, indices, palette):
    stride = (w + 3) & ~3
    rows = b"".join(bytes(indices[y * w:(y + 1) * w]) + b"\x00" * (stride - w)
                    for y in reversed(range(h)))
    table = b"".join(bytes([b, g, r, 0]) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(rows), 0, 0, len(palette), 0)
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + table + rows


def png(w, h, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in rgb[y * w:(y + 1) * w]) for y in range(h))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def picture_seeds():
    colours = [(255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 0), (200, 100, 50), (10, 200, 90)]
    put("picture_files", "pattern_24x8.bmp", bmp24(24, 8, [colours[i % 6] for i in range(24 * 8)]))
    put("picture_files", "odd_3x5.bmp", bmp24(3, 5, [colours[i % 6] for i in range(15)]))
    put("picture_files", "palette_5x2.bmp", bmp8(5, 2, [0, 1, 2, 3, 0, 1, 2, 3, 0, 1], colours[:4]))
    put("picture_files", "rgb_4x3.png", png(4, 3, [colours[i % 6] for i in range(12)]))
    put("picture_files", "cut.png", png(40, 30, [colours[i % 6] for i in range(1200)])[:60])
    put("picture_files", "gray.pgm", b"P2\n3 2\n255\n0 128 255\n255 128 0\n")
    put("picture_files", "tiny.xpm",
        '/* XPM */\nstatic char *p[] = {\n"2 2 2 1",\n"a c #FF0000",\n"b c #00FF00",\n"ab",\n"ba"};\n')
    put("picture_files", "text.jpg", "this is no picture")
    put("picture_files", "empty", b"")


# --- JPEG ---

def jpeg_segment(marker, body):
    return b"\xFF" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg_tables():
    """A flat quantization table and one-code Huffman tables: DC difference
    category 0 and AC symbol 0 (end of block, or a band's end), each "0"."""
    dqt = jpeg_segment(0xDB, b"\x00" + b"\x01" * 64)
    one_code = b"\x01" + b"\x00" * 15 + b"\x00"
    return dqt + jpeg_segment(0xC4, b"\x00" + one_code) + jpeg_segment(0xC4, b"\x10" + one_code)


def jpeg_frame(marker):
    """An 8 x 8 grey picture: one component, one block."""
    return jpeg_segment(marker, b"\x08\x00\x08\x00\x08\x01\x01\x11\x00")


def jpeg_scan(start, end, data):
    return jpeg_segment(0xDA, b"\x01\x01\x00" + bytes([start, end, 0])) + data


def jpeg_seeds():
    # Decodable pictures with bytes the decoder passes over: after the start,
    # between segments, fill bytes and stuffed zeros before a marker.
    put("picture_files", "jpeg_baseline_stray_bytes.jpg",
        b"\xFF\xD8\x00" + jpeg_segment(0xFE, b"grey") + b"junk" + jpeg_tables() +
        b"\xFF\xFF\xFF\x00\x01" + jpeg_frame(0xC0) + b"\x07" + jpeg_scan(0, 63, b"\x3F") +
        b"tail\xFF\xD9")
    put("picture_files", "jpeg_progressive_stray_bytes.jpg",
        b"\xFF\xD8\x00" + jpeg_tables() + jpeg_frame(0xC2) + jpeg_scan(0, 0, b"\x7F") + b"\x00" +
        jpeg_segment(0xE1, b"Exif\x00\x00") + b"\x05" + jpeg_scan(1, 63, b"\x7F") + b"\xFF\xD9")
    # Shapes of the walk: scans past their limit behind one stray byte, coded
    # data with restarts, stuffing and a reserved code, a second start.
    coded = b"\x12\xFF\x00\x34\xFF\xD3\x56\xFF\x02\x9A"
    put("picture_files", "jpeg_stray_byte_many_scans.jpg",
        b"\xFF\xD8\x00" + jpeg_frame(0xC2) + jpeg_scan(0, 0, coded) * 120 + b"\xFF\xD9")
    put("picture_files", "jpeg_comments_after_stray_bytes.jpg",
        b"\xFF\xD8" + b"".join(jpeg_segment(0xFE, b"c%d" % n) + b"\x00" for n in range(40)) +
        b"\xFF\xD8" + jpeg_segment(0xFE, b"after a second start") + b"\xFF\xD9")


# --- texts ---

def text_seeds():
    put("text_import", "utf8_bom_crlf.txt", b"\xEF\xBB\xBF" + "欢迎光临\r\n第二行\r\n".encode())
    put("text_import", "gbk_lf.txt", "欢迎光临\n价格".encode("gbk"))
    put("text_import", "mixed_breaks.txt", b"a\rb\nc\r\n\n\rd")
    put("text_import", "nul_inside.txt", b"before\x00after")
    put("text_import", "bad_utf8_tail.txt", "好".encode() + b"\xE5\xA5")
    put("text_import", "object_character.txt", b"\xEF\xBF\xBC x")


# --- network look-ups ---

def network_seeds():
    routes = ("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
              "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
              "wlan0\t00000000\t01010A0A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
              "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n")
    arp = ("IP address       HW type     Flags       HW address            Mask     Device\n"
           "192.168.1.1      0x1         0x2         02:11:22:aa:bb:cc     *        eth0\n"
           "192.168.1.7      0x1         0x0         00:00:00:00:00:00     *        eth0\n")
    resolv = "# stub\nnameserver 127.0.0.53\noptions edns0\nsearch lan\nnameserver 192.168.1.1\n"
    put("network_probe", "gateway_mac_dns", routes + "\x00" + arp + "\x00" + resolv)
    put("network_probe", "incomplete_neighbour",
        routes + "\x00" + arp.replace("0x2 ", "0x0 ") + "\x00" + "nameserver ::1\nnameserver 8.8.8.8\n")
    put("network_probe", "no_default_route",
        routes.splitlines(True)[0] + routes.splitlines(True)[3] + "\x00\x00nameserver 127.0.0.1\n")


# --- INI files ---

def settings_seeds():
    put("settings_files", "shipped_like.ini",
        "[tools]\nnotepad=\"/opt/my editor/edit\" --new\ncalculator=\npaint=kolourpaint\n\n"
        "[settings_password]\nlevel1=Q7v, abc ,\nlevel2=\"x,y\"\n\n"
        "[link]\nrelay_host=relay.example.com:9000\nserial_port=/dev/ttyUSB0\n"
        "refused_manufacturers=3, 7\n")
    put("settings_files", "escapes.ini",
        "; comment\n[link]\nrelay_host = \"  spaced  \"\nserial_port=@String(x)\n"
        "[tools]\r\nanimation=a\\\\b;c\r\n[General]\nk=v\n")
    put("settings_files", "unicode_values.ini", "[link]\nrelay_host=中转服务器\n[tools]\npaint=画图 程序\n")
    put("settings_files", "led_config_path", "/home/user/节目/demo.qm")
    put("settings_files", "led_config_nul", b"/tmp/a.qm\x00rest")


def main():
    gif_seeds()
    picture_seeds()
    jpeg_seeds()
    text_seeds()
    network_seeds()
    settings_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
