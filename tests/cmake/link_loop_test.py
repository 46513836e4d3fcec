#!/usr/bin/env python3
"""How cmake/QuelpModules.cmake links a program, on a small planted project of two modules.

quelp_high declares quelp_low; quelp_low calls back into quelp_high without declaring it. Linked
once in the order of the declared dependencies, that loop fails to link. Usage: link_loop_test.py SOURCE_DIR (CMAKE and CXX in the environment name the tools).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE_DIR = None

PROJECT = """\
    cmake_minimum_required(VERSION 3.25)
    project(LinkLoop LANGUAGES CXX)
    include({modules})
    add_subdirectory(Quelp/low)
    add_subdirectory(Quelp/high)
    add_executable(app main.cpp)
    quelp_link_modules(app quelp_high)
    """

FILES = {
    "Quelp/low/CMakeLists.txt": "quelp_module(NAME quelp_low)\n",
    "Quelp/low/Low.cpp": "int highHelper();\nint low() { return highHelper() + 1; }\n",
    "Quelp/high/CMakeLists.txt": "quelp_module(NAME quelp_high DEPS quelp_low)\n",
    "Quelp/high/High.cpp": "int low();\nint high() { return low() + 1; }\n",
    # In an object of its own, so nothing the linker took before quelp_low brings it in.
    "Quelp/high/HighHelper.cpp": "int highHelper() { return 40; }\n",
    "main.cpp": "int high();\nint main() { return high() == 42 ? 0 : 1; }\n",
}


class LinkLoopTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self._dir.name, "src")
        modules = os.path.join(SOURCE_DIR, "cmake", "QuelpModules.cmake")
        self.write("CMakeLists.txt", textwrap.dedent(PROJECT).format(modules=modules))
        for path, text in FILES.items():
            self.write(path, text)

    def tearDown(self):
        self._dir.cleanup()

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def build(self):
        cmake = os.environ.get("CMAKE", "cmake")
        build = os.path.join(self._dir.name, "build")
        configure = [cmake, "-S", self.root, "-B", build]
        if os.environ.get("CXX"):
            configure.append(f"-DCMAKE_CXX_COMPILER={os.environ['CXX']}")
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        done = subprocess.run(configure, capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        done = subprocess.run([cmake, "--build", build], capture_output=True, text=True,
                              check=False)
        return done.returncode, done.stdout + done.stderr, build

    def test_a_loop_fails_to_link_in_dependency_order(self):
        code, output, _ = self.build()
        self.assertNotEqual(code, 0, output)
        self.assertRegex(output, r"undefined reference to `highHelper\(\)'")


if __name__ == "__main__":
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
