#!/usr/bin/env python3
"""Runs scripts/check-layers on a temporary tree per case and checks its verdict."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

# (case, {file under the root: content}, expected exit status, texts the report must name)
CASES = [
    ("core includes a widget header",
     {"src/core/panel_rule.cpp": '#include "core/screen_records.h"\n#include <QWidget>\n'},
     1, ["src/core/panel_rule.cpp:2", "<QWidget>"]),
    ("core includes a widget header by module path",
     {"src/core/dialog_use.h": "#include <QtWidgets/QMessageBox>\n"},
     1, ["src/core/dialog_use.h:1", "<QtWidgets/QMessageBox>"]),
    ("encode includes a widget header in lower case",
     {"src/encode/planes.cpp": "#include <qcombobox.h>\n"},
     1, ["src/encode/planes.cpp:1", "<qcombobox.h>"]),
    ("render includes from ui",
     {"src/render/player.cpp": '#include "ui/tform1.h"\n'},
     1, ["src/render/player.cpp:1", '"ui/tform1.h"']),
    ("render includes from ui by a relative path",
     {"src/render/player.cpp": '#include "../ui/tform1.h"\n'},
     1, ["src/render/player.cpp:1", '"../ui/tform1.h"']),
    ("core includes from link",
     {"src/core/globals.cpp": '#include "link/exchange.h"\n'},
     1, ["src/core/globals.cpp:1", '"link/exchange.h"']),
    ("tabledoc includes Qt",
     {"src/tabledoc/grid.cpp": "#include <QString>\n"},
     1, ["src/tabledoc/grid.cpp:1", "<QString>"]),
    ("tabledoc includes from platform outside its part without Qt",
     {"src/tabledoc/grid.cpp": '#include "platform/dialogs.h"\n'},
     1, ["src/tabledoc/grid.cpp:1", '"platform/dialogs.h"']),
    ("the part of platform without Qt includes Qt",
     {"src/platform/files/atomic_file.cpp": "#include <QFile>\n"},
     1, ["src/platform/files/atomic_file.cpp:1", "<QFile>"]),
    ("the part of platform without Qt includes the rest of platform",
     {"src/platform/files/atomic_file.cpp": '#include "platform/file_errors.h"\n'},
     1, ["src/platform/files/atomic_file.cpp:1", '"platform/file_errors.h"']),
    ("the part of platform without Qt includes the rest by a relative path",
     {"src/platform/files/atomic_file.cpp": '#include "../file_errors.h"\n'},
     1, ["src/platform/files/atomic_file.cpp:1", '"../file_errors.h"']),
    ("a folder below ui links Qt Widgets",
     {"src/render/CMakeLists.txt": "target_link_libraries(render PUBLIC Qt6::Widgets)\n"},
     1, ["src/render/CMakeLists.txt:1"]),
    ("a folder outside the layer order",
     {"src/extras/a.cpp": "\n"},
     1, ["src/extras"]),
    ("includes downward, from itself and QtGui pass",
     {"src/encode/planes.cpp": '#include "core/screen_records.h"\n#include "encode/planes.h"\n'
                               '#include "planes.h"\n#include <QImage>\n#include <vector>\n',
      "src/encode/planes.h": "#pragma once\n",
      "src/tabledoc/grid.cpp": '#include "tabledoc/grid.h"\n#include <fcntl.h>\n#include "quota.h"\n',
      "src/tabledoc/quota.h": "#pragma once\n"},
     0, []),
    ("tabledoc and the rest of platform include the part of platform without Qt",
     {"src/tabledoc/grid.cpp": '#include "platform/files/atomic_file.h"\n',
      "src/platform/files/atomic_file.cpp": '#include "platform/files/atomic_file.h"\n'
                                            '#include "save_target.h"\n#include <fcntl.h>\n',
      "src/platform/files/save_target.h": "#pragma once\n",
      "src/platform/file_errors.h": '#include "platform/files/file_messages.h"\n#include <QFile>\n'},
     0, []),
    ("ui, app, tools and tests include widgets",
     {"src/ui/tform1.cpp": '#include <QMainWindow>\n#include "link/exchange.h"\n',
      "src/app/main.cpp": "#include <QApplication>\n",
      "src/ui/CMakeLists.txt": "target_link_libraries(ui PUBLIC Qt6::Widgets)\n",
      "tools/probe/ui_commands.cpp": '#include <QWidget>\n#include "ui/tform1.h"\n',
      "tests/core/x_test.cpp": "#include <QApplication>\n"},
     0, []),
    ("a comment naming Widgets in a lower folder's CMakeLists",
     {"src/core/CMakeLists.txt": "# no Qt6::Widgets here\ntarget_link_libraries(core PUBLIC Qt6::Gui)\n"},
     0, []),
]


class CheckLayers(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src"))
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_cases(self):
        for case, files, status, named in CASES:
            with self.subTest(case=case):
                result = self.run_on(files)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for text in named:
                    self.assertIn(text, result.stdout)

    def test_each_offence_reported_once_per_line(self):
        result = self.run_on({"src/core/a.cpp": "#include <QWidget>\n#include \"ui/x.h\"\n",
                              "src/core/b.h": "#include <QDialog>\n"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(sorted(line.split(":")[0] + ":" + line.split(":")[1]
                                for line in result.stdout.splitlines()),
                         ["src/core/a.cpp:1", "src/core/a.cpp:2", "src/core/b.h:1"])


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
