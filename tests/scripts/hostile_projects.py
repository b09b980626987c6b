#!/usr/bin/env python3
"""Writes large hostile project files into a folder, for runs of the probe
under a CPU and memory measure (they are too large to keep in the repository).

    tests/scripts/hostile_projects.py OUTDIR [NAME ...]

Without names every file is written. Each NAME.qm:

  ref_encoding_30000   a declaration naming its encoding through a character
  ref_encoding_200000  reference ("UTF&#45;7"), a UTF-7 body whose one tag has
                       30,000 / 200,000 attributes
  ibm_ref_encoding     "IBM&#48;37" over an EBCDIC body with a crowded tag
  namespace_levels     100,000 nested levels under an item, each declaring a
                       prefix of its own and using the one declared at the top
  nested_4m            4,000,000 nested elements under an item (28 MB)
  crlf_attribute       a value of 4,096 characters as read, 100 of them line
  crlf_text            ends written CR LF (an attribute; an element's text)
  binary_lf_40m        a binary project whose static text is 40,000,000 LF
  binary_cr_40m        ... 40,000,000 CR
  binary_ah_lf_14m     ... 14,000,000 times "啊" and LF
"""

import base64
import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent
FULL_BINARY = HERE.parent / "fuzz" / "corpus" / "project_binary" / "full.qm"

EVERY_KIND = HERE.parent / "fuzz" / "corpus" / "project_xml" / "every_kind.qm"

ROOT = "Halvorin数据文件"


def every_kind():
    """A sound project of a window of every kind, as text."""
    return EVERY_KIND.read_text(encoding="utf-8")


def inside_item(inner, root_attributes=""):
    """The sound project with `inner` inside its countdown item."""
    text = every_kind().replace(f"<{ROOT}>", f"<{ROOT}{root_attributes}>", 1)
    item = text.index("<计时")
    end = text.index("/>", item)
    return text[:end] + ">" + inner + "</计时>" + text[end + 2:]


def utf7_hidden(text):
    """UTF-7 in which every character but letters, digits and blanks is
    written in its base64 form, so no markup shows in the bytes."""
    out = []
    for ch in text:
        if ch.isascii() and (ch.isalnum() or ch == " "):
            out.append(ch)
        else:
            b64 = base64.b64encode(ch.encode("utf-16-be")).decode().rstrip("=")
            out.append("+" + b64 + "-")
    return "".join(out).encode("ascii")


def crowded_body(attributes):
    extra = "".join(f' a{i}="{i}"' for i in range(attributes))
    return f"<{ROOT}>\n<显示屏{extra}/>\n</{ROOT}>\n"


def ref_encoding(attributes):
    declaration = b'<?xml version="1.0" encoding="UTF&#45;7"?>\n'
    return declaration + utf7_hidden(crowded_body(attributes))


def ibm_ref_encoding():
    declaration = b'<?xml version="1.0" encoding="IBM&#48;37"?>\n'
    extra = "".join(f' a{i}="{i}"' for i in range(30000))
    return declaration + f"<Root>\n<Screen{extra}/>\n</Root>\n".encode("cp037")


def namespace_levels(levels=100000):
    opening = "".join(f'<p:a xmlns:n{i}="urn:n">' for i in range(levels))
    closing = "</p:a>" * levels
    return inside_item(opening + closing, ' xmlns:p="urn:p"').encode("utf-8")


def nested(levels=4000000):
    return inside_item("<a>" * levels + "</a>" * levels).encode("utf-8")


def crlf_value(where):
    # 4,096 characters as read: 3,996 letters and 100 line ends written CR LF.
    value = ("x" * 39 + "\r\n") * 100 + "x" * (4096 - 4000)
    text = every_kind()
    if where == "attribute":
        text = text.replace('Name="屏"', f'Name="{value}"', 1)
    else:
        empty = '<内容 Name="空"'
        at = text.index("></内容>", text.index(empty)) + 1
        text = text[:at] + value + text[at:]
    return text.encode("utf-8")


def binary_static_text(text_gbk):
    """The binary project of the fuzz corpus with its static text replaced."""
    data = FULL_BINARY.read_bytes()
    marker = "静止文本".encode("gbk")
    old = struct.pack("<I", 5) + b"abc\r\n"
    at = data.index(old, data.index(marker))
    filler = b"\0" * 511 if len(text_gbk) >= 512 else b""
    block = struct.pack("<I", len(text_gbk)) + text_gbk + filler
    return data[:at] + block + data[at + len(old):]


MAKERS = {
    "ref_encoding_30000": lambda: ref_encoding(30000),
    "ref_encoding_200000": lambda: ref_encoding(200000),
    "ibm_ref_encoding": ibm_ref_encoding,
    "namespace_levels": namespace_levels,
    "nested_4m": nested,
    "crlf_attribute": lambda: crlf_value("attribute"),
    "crlf_text": lambda: crlf_value("text"),
    "binary_lf_40m": lambda: binary_static_text(b"\n" * 40000000),
    "binary_cr_40m": lambda: binary_static_text(b"\r" * 40000000),
    "binary_ah_lf_14m": lambda: binary_static_text("啊\n".encode("gbk") * 14000000),
}


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = pathlib.Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in argv[2:] or MAKERS:
        if name not in MAKERS:
            print(f"no such file: {name}", file=sys.stderr)
            return 2
        (out / f"{name}.qm").write_bytes(MAKERS[name]())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
