"""Builds the extension module of the Python package jexocr with CMake.

pyproject.toml holds the package's description; this only adds the build
step: configure the whole tree (the module embeds the built-in library,
which the tool's build trains), build the module's target, and put the
module where setuptools packs it.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = Path(os.environ.get("JEXOCR_CMAKE_BUILD_DIR") or Path(self.build_temp).resolve() / "cmake")
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 2)
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                        "-DJEX_BUILD_TESTS=OFF", "-DJEX_BUILD_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}"],
                       check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "jexocr_python", "-j", jobs], check=True)
        built = sorted((build_dir / "python" / "jexocr").glob("_jexocr*.so"))
        if not built:
            raise RuntimeError(f"the build left no _jexocr module in {build_dir / 'python' / 'jexocr'}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[-1], target)


setup(
    ext_modules=[Extension("jexocr._jexocr", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Not build/: that name is left to the developers' own trees.
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
)
