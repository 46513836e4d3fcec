#!/usr/bin/env python3
"""The layer check (scripts/check-layers) on small planted trees of fake modules."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                     "check-layers")


class PlantedTree:
    """A temporary repository root with module folders, their CMakeLists and sources."""

    def __init__(self, root):
        self.root = root

    def module(self, folder, name, deps=(), sources=None):
        path = os.path.join(self.root, folder)
        os.makedirs(path, exist_ok=True)
        deps_words = " ".join([*deps, "Qt6::Core"])
        self.write(f"{folder}/CMakeLists.txt", f"quelp_module(NAME {name} DEPS {deps_words})\n")
        for file_name, text in (sources or {}).items():
            self.write(f"{folder}/{file_name}", text)

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))

    def check(self, *extra):
        result = subprocess.run([sys.executable, CHECK, "--root", self.root, *extra],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout + result.stderr


def include(*headers):
    return "".join(f'#include "{header}"\n' for header in headers) + "int f();\n"


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.tree = PlantedTree(self._dir.name)
        # A clean base: the core and one app module that declares what it includes.
        self.tree.module("WimbleCore/base", "wimble_base", sources={"Log.h": include()})
        self.tree.module("Quelp/settings", "quelp_settings", deps=["wimble_base"],
                         sources={"Prefs.h": include("WimbleCore/base/Log.h"),
                                  "Prefs.cpp": include("Quelp/settings/Prefs.h")})

    def tearDown(self):
        self._dir.cleanup()

    def test_a_clean_tree_passes(self):
        # A folder of the app that is no module (like main.cpp's) is not checked for DEPS.
        self.tree.write("Quelp/main.cpp", include("Quelp/settings/Prefs.h"))
        code, output = self.tree.check()
        self.assertEqual(code, 0, output)
        self.assertIn("every module includes only what it declares", output)

    def test_undeclared_includes_name_file_header_and_module(self):
        self.tree.module("Quelp/alerts", "quelp_alerts", deps=["wimble_base"],
                         sources={"Center.cpp": include("WimbleCore/base/Log.h",
                                                        "Quelp/settings/Prefs.h")})
        self.tree.write("WimbleCore/base/Clock.cpp", include("Quelp/alerts/Center.h"))
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        self.assertIn("Quelp/alerts/Center.cpp:2: includes Quelp/settings/Prefs.h of "
                      "quelp_settings, which quelp_alerts does not declare in DEPS", output)
        self.assertIn("WimbleCore/base/Clock.cpp:1: includes Quelp/alerts/Center.h; "
                      "WimbleCore must not include anything from Quelp/", output)
        self.assertIn("2 problem(s)", output)

    def test_a_dependency_reached_through_another_module_does_not_count(self):
        # quelp_alerts reaches wimble_base only through quelp_settings.
        self.tree.module("Quelp/alerts", "quelp_alerts", deps=["quelp_settings"],
                         sources={"Center.h": include("Quelp/settings/Prefs.h",
                                                      "WimbleCore/base/Log.h")})
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        self.assertIn("Quelp/alerts/Center.h:2: includes WimbleCore/base/Log.h of wimble_base, "
                      "which quelp_alerts does not declare in DEPS", output)

    def test_core_declaring_an_app_module_fails(self):
        self.tree.module("WimbleCore/usage", "wimble_usage", deps=["wimble_base", "quelp_settings"])
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        self.assertIn("wimble_usage declares quelp_settings from Quelp/", output)

    def test_a_header_of_no_module_fails(self):
        self.tree.write("Quelp/settings/Keys.cpp", include("Quelp/gone/Thing.h"))
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        self.assertIn("Quelp/settings/Keys.cpp:1: includes Quelp/gone/Thing.h, which belongs "
                      "to no module", output)

    def test_a_loop_in_the_declared_deps_fails(self):
        self.tree.module("Quelp/alerts", "quelp_alerts", deps=["quelp_mood"])
        self.tree.module("Quelp/mood", "quelp_mood", deps=["quelp_usage"])
        self.tree.module("Quelp/usage", "quelp_usage", deps=["quelp_alerts", "quelp_settings"])
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        self.assertIn("loop in the declared DEPS: quelp_alerts -> quelp_mood -> quelp_usage -> "
                      "quelp_alerts", output)

    def test_multi_line_calls_and_comments_are_read(self):
        self.tree.write("Quelp/alerts/CMakeLists.txt", """\
            # The alert centre.
            quelp_module(NAME quelp_alerts
                DEPS quelp_settings # its preferences
                     wimble_base $<$<BOOL:ON>:Qt6::Core>
                SOURCES ${PROJECT_SOURCE_DIR}/resources/sounds.qrc)
            """)
        self.tree.write("Quelp/alerts/Center.h", include("WimbleCore/base/Log.h",
                                                         "Quelp/settings/Prefs.h"))
        code, output = self.tree.check()
        self.assertEqual(code, 0, output)

    def test_allowances_tolerate_listed_includes_only(self):
        self.tree.module("Quelp/alerts", "quelp_alerts",
                         sources={"Center.h": include("Quelp/settings/Prefs.h",
                                                      "WimbleCore/base/Log.h")})
        self.tree.write("cmake/layer-allowances.txt", """\
            # to be emptied
            quelp_alerts -> quelp_settings
            quelp_settings -> wimble_base
            """)
        code, output = self.tree.check()
        self.assertEqual(code, 1, output)
        self.assertNotIn("Prefs.h of quelp_settings", output)
        self.assertIn("includes WimbleCore/base/Log.h of wimble_base, which quelp_alerts",
                      output)
        # quelp_settings declares wimble_base, so its allowance is left over.
        self.assertIn("'quelp_settings -> wimble_base' is no longer needed", output)

    def test_allowances_name_known_modules(self):
        self.tree.write("allow.txt", "quelp_alerts -> quelp_settings\nquelp_settings wimble_base\n")
        code, output = self.tree.check("--allowances", os.path.join(self.tree.root, "allow.txt"))
        self.assertEqual(code, 1, output)
        self.assertIn("allow.txt:1: no module named quelp_alerts", output)
        self.assertIn("allow.txt:2: expected 'module -> module'", output)


if __name__ == "__main__":
    unittest.main()
