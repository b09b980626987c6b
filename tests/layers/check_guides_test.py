#!/usr/bin/env python3
"""Runs scripts/check-guides on a temporary tree per case and checks its verdict."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

CODE = {
    "src/core/project_document.h":
        "namespace core {\nclass ProjectDocument {\n  void Edit(int node);\n};\n}\n",
    "src/core/project_document.cpp": "void core::ProjectDocument::Edit(int) {}\n",
    "src/link/send_data.h": "struct TransferResult { bool done; };\nvoid Finish();\n",
}

# (case, guide text of src/core/README.md, expected exit status, texts the report must name)
CASES = [
    ("names, qualified names, files and words that exist",
     "`ProjectDocument`, `core::ProjectDocument::Edit`, `Edit()`, `TransferResult`,\n"
     "`project_document.*`, `link/send_data.h`, `src/core/`, `\"保存\"`, `k...`, `a b`\n",
     0, []),
    ("a name defined nowhere", "Start at `ProjectDocument::Save`.\n", 1,
     ["src/core/README.md:1", "`ProjectDocument::Save`"]),
    ("a plain name defined nowhere", "\nthen `WriteItemFiles` writes\n", 1,
     ["src/core/README.md:2", "`WriteItemFiles`"]),
    ("a member named under the wrong owner", "`TransferResult::Edit`\n", 1,
     ["`TransferResult::Edit`"]),
    ("a file that is not there", "`project_files.h` and `core/missing.*`\n", 1,
     ["`project_files.h`", "`core/missing.*`"]),
    ("names inside a fenced block are examples, not claims",
     "```\n`NothingLikeThis`\n```\n", 0, []),
]


class CheckGuides(unittest.TestCase):
    def run_on(self, guide):
        with tempfile.TemporaryDirectory() as root:
            for name, text in {**CODE, "src/core/README.md": guide}.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_cases(self):
        for case, guide, status, named in CASES:
            with self.subTest(case=case):
                result = self.run_on(guide)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for text in named:
                    self.assertIn(text, result.stdout)

    def test_a_tree_without_guides_fails(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "core"))
            result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
            self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
