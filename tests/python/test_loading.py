"""Where the package finds the device library, and what it says when it
cannot use one."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from support import probe, probe_one

PACKAGE = Path(__file__).resolve().parent.parent.parent / "python" / "orvex"


def _compile(tmp_path: Path, name: str, source: str) -> Path:
    """A shared library built from source with the project's C compiler."""
    c_file = tmp_path / f"{name}.c"
    c_file.write_text(source)
    library = tmp_path / f"{name}.so"
    compiler = os.environ.get("ORVEX_TEST_CC") or "cc"
    subprocess.run([compiler, "-shared", "-fPIC", "-o", str(library), str(c_file)], check=True)
    return library


def _copy_package(root: Path) -> Path:
    """The package copied below root, without any generated file."""
    target = root / "orvex"
    shutil.copytree(PACKAGE, target, ignore=shutil.ignore_patterns("__pycache__", "_install_layout.py"))
    return root


def _outside(tmp_path: Path, **variables) -> dict:
    """Variables for a child that finds only the package copied to tmp_path."""
    return {"PYTHONPATH": str(tmp_path), "ORVEX_LIBRARY": None, "LD_LIBRARY_PATH": None,
            **variables}


def test_a_named_library_that_does_not_exist_is_reported_by_its_name():
    missing = "/nonexistent/libOrvex.so.1"
    error = probe_one("orvex.version()", {"ORVEX_LIBRARY": missing}, open_module=False)["error"]
    assert error["type"] == "LibraryError"
    assert missing in error["text"] and "ORVEX_LIBRARY" in error["text"]
    assert error["tried"] == [missing]


@pytest.mark.parametrize(
    "source, words",
    [
        ("unsigned short Orvex_Version(void) { return 0x0200; }", "has version 2.00"),
        ("unsigned short Orvex_Version(void) { return 0x0001; }", "has version 0.01"),
        ("int unrelated(void) { return 0; }", "is not the Orvex device library"),
        ("unsigned short Orvex_Version(void) { return 0x0103; }", "lacks the function Orvex_Check"),
    ],
)
def test_a_library_that_is_not_a_version_1_device_library_is_refused(tmp_path, source, words):
    library = _compile(tmp_path, "libfake", source)
    error = probe_one("orvex.version()", {"ORVEX_LIBRARY": str(library)}, open_module=False)
    assert error["error"]["type"] == "LibraryError"
    assert str(library) in error["error"]["text"] and words in error["error"]["text"]


def test_an_adapter_of_another_major_version_is_refused_at_open():
    first, second, third = [
        probe_one(s, {"TARVISH_VERSION": "0x0200"}, open_module=False)
        for s in ("orvex.adapter_version()", "orvex.version()", "orvex.open()")
    ]
    assert first["value"] == [2, 0]
    assert second["value"] == [1, 0]
    assert third["error"]["type"] == "LibraryError"
    assert "libTarvish.so.1 has version 2.00" in third["error"]["text"]
    assert third["trace"] == []


def test_in_a_checkout_the_library_comes_from_build_lib(tmp_path, library_file):
    _copy_package(tmp_path / "python")
    (tmp_path / "python" / "pyproject.toml").write_text("")
    (tmp_path / "CMakeLists.txt").write_text("")
    (tmp_path / "build" / "lib").mkdir(parents=True)
    (tmp_path / "build" / "lib" / "libOrvex.so.1").symlink_to(library_file)
    outcome = probe_one("orvex.library_path()", _outside(tmp_path / "python"), open_module=False)
    assert outcome["value"] == str(tmp_path / "build" / "lib" / "libOrvex.so.1")


def test_an_installed_package_takes_the_library_of_its_installation(tmp_path, library_file):
    site = _copy_package(tmp_path / "lib" / "python3" / "site-packages")
    (site / "orvex" / "_install_layout.py").write_text('LIBRARY_DIR = "../../.."\n')
    (tmp_path / "lib" / "libOrvex.so.1").symlink_to(library_file)
    outcome = probe_one("orvex.open().product_number", _outside(site), open_module=False)
    assert outcome["value"] == 4711
    path = probe_one("orvex.library_path()", _outside(site), open_module=False)["value"]
    assert path == str(tmp_path / "lib" / "libOrvex.so.1")


@pytest.mark.parametrize("recorded, convention", [('CONVENTION = "stdcall"\n', "stdcall"),
                                                  ('CONVENTION = ""\n', None), ("", None)])
def test_the_installation_records_the_calling_convention(tmp_path, recorded, convention):
    site = _copy_package(tmp_path / "Lib" / "site-packages")
    (site / "orvex" / "_install_layout.py").write_text('LIBRARY_DIR = "../../../bin"\n' + recorded)
    outcome = probe_one("tuple(map(str, orvex._library._installation()))", _outside(site),
                        open_module=False)
    assert outcome["value"] == [str(tmp_path / "bin"), str(convention)]


def test_elsewhere_the_system_loader_finds_the_library(tmp_path, library_file):
    _copy_package(tmp_path)
    variables = _outside(tmp_path, LD_LIBRARY_PATH=str(library_file.parent))
    outcome = probe_one("orvex.library_path()", variables, open_module=False)
    assert Path(outcome["value"]).resolve() == library_file


def test_a_library_found_nowhere_is_reported_with_what_was_tried(tmp_path):
    _copy_package(tmp_path)
    error = probe_one("orvex.version()", _outside(tmp_path), open_module=False)["error"]
    assert error["type"] == "LibraryError"
    assert "libOrvex.so.1 (through the system's loader)" in error["text"]
    assert "ORVEX_LIBRARY" in error["text"]
    assert error["tried"] == ["libOrvex.so.1"]


def test_importing_the_package_loads_nothing(tmp_path):
    outcome = probe_one("orvex.Mode(2).name", {"ORVEX_LIBRARY": "/nonexistent"}, open_module=False)
    assert outcome["value"] == "AMPLITUDE_CONTROL"


ROOT = PACKAGE.parent.parent


def _export_list_names(path: Path) -> set:
    lines = path.read_text().splitlines()
    return {line.split()[1] for line in lines if line.strip() and not line.startswith("#")}


def test_the_export_tables_name_the_libraries_own_functions():
    from orvex._exports import AdapterFunctions, DeviceFunctions

    assert set(DeviceFunctions.table()) == _export_list_names(ROOT / "device" / "Orvex.exports")
    assert len(DeviceFunctions.table()) == 43
    assert set(AdapterFunctions.table()) <= _export_list_names(ROOT / "adapter" / "Tarvish.exports")


def test_the_adapter_functions_come_from_the_adapters_own_library(library_file):
    from orvex._library import load

    library = load()
    adapter = Path(library.adapter_path()).resolve()
    assert adapter == (library_file.parent / "libTarvish.so.1").resolve()
    assert library.device.Orvex_Version.__name__ == "Orvex_Version"
    assert library.adapter.Tarvish_Version() == 0x0100


def test_a_star_import_hides_no_builtin_and_brings_what_it_lists():
    import builtins

    import orvex

    scope: dict = {}
    exec("from orvex import *", scope)
    brought = set(scope) - {"__builtins__"}
    assert brought == set(orvex.__all__)
    assert not brought & set(dir(builtins))
    assert callable(orvex.open)  # still reached by its full name


def test_the_package_has_one_version():
    import orvex
    from orvex._version import __version__

    assert orvex.__version__ == __version__
    project = (PACKAGE.parent / "pyproject.toml").read_text().split("[project]")[1].split("\n[")[0]
    assert 'dynamic = ["version"]' in project
    assert re.search(r"^version\s*=", project, re.M) is None


def test_the_package_and_the_device_library_share_one_adapter_wherever_it_comes_from(
        tmp_path, library_file):
    # The loader's path puts another copy of the adapter before the one
    # beside the device library: both must use that copy, or the port the
    # package opens would not be the device library's.
    shutil.copy(library_file.parent / "libTarvish.so.1", tmp_path / "libTarvish.so.1")
    variables = {"LD_LIBRARY_PATH": str(tmp_path)}
    path, present = probe(["orvex._library.load().adapter_path()", "m.present()"], variables)
    assert Path(path["value"]).resolve() == tmp_path / "libTarvish.so.1"
    assert present["value"] is True
