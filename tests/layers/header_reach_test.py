#!/usr/bin/env python3
"""Headers that must stand without the windows: follows each one's includes
inside src/ and fails when one of them reaches a window's header.

Usage: header_reach_test.py SRC
"""

import os
import re
import sys
import unittest

SRC = None
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# (header, headers it must not reach)
STANDALONE = [
    ("ui/program_run.h", ["ui/forms.h", "ui/tform1.h"]),
]


def reached(header):
    seen, todo = set(), [header]
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        path = os.path.join(SRC, name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            todo.extend(INCLUDE.findall(f.read()))
    return seen


class HeaderReach(unittest.TestCase):
    def test_standalone_headers(self):
        for header, banned in STANDALONE:
            with self.subTest(header=header):
                self.assertTrue(os.path.exists(os.path.join(SRC, header)))
                self.assertEqual(sorted(set(banned) & reached(header)), [])


if __name__ == "__main__":
    SRC = sys.argv.pop(1)
    unittest.main()
