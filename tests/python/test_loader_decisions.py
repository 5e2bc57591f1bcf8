"""The loader's decisions on every platform, walked as a table on this
machine with the platform given: where the device library is looked for, in
which order, and with which ctypes loader (32-bit Windows DLLs are stdcall or
cdecl); and the refusals that need no Windows to test: a DLL of the other
bitness, and a 32-bit DLL whose calling convention nothing records."""

import struct
from pathlib import Path, PurePath

import pytest

from orvex import LibraryError
from orvex import _binary, _library, _search
from orvex._search import Installation, Platform

LINUX = Platform("linux", 64)
WIN64 = Platform("windows", 64)
WIN32 = Platform("windows", 32)
CHECKOUT = Path("/co")
INSTALLED_LINUX = Installation(Path("/opt/orvex/lib"), None)
INSTALLED_WIN64 = Installation(Path("C:/Orvex/bin"), None)
INSTALLED_STDCALL = Installation(Path("C:/Orvex/bin"), "stdcall")
INSTALLED_CDECL = Installation(Path("C:/Orvex/bin"), "cdecl")
INSTALLED_UNRECORDED = Installation(Path("C:/Orvex/bin"), None)

DECISIONS = [
    # platform, environment, installation, checkout: [(file tried, loader)] in order
    (LINUX, {}, None, CHECKOUT,
     [("/co/build/lib/libOrvex.so.1", "CDLL"), ("libOrvex.so.1", "CDLL")]),
    (LINUX, {}, INSTALLED_LINUX, CHECKOUT,
     [("/opt/orvex/lib/libOrvex.so.1", "CDLL"), ("/co/build/lib/libOrvex.so.1", "CDLL"),
      ("libOrvex.so.1", "CDLL")]),
    (LINUX, {"ORVEX_LIBRARY": "/x/libOrvex.so.1"}, INSTALLED_LINUX, CHECKOUT,
     [("/x/libOrvex.so.1", "CDLL")]),
    (LINUX, {}, None, None, [("libOrvex.so.1", "CDLL")]),
    (WIN64, {}, INSTALLED_WIN64, CHECKOUT,
     [("C:/Orvex/bin/Orvex.dll", "CDLL"), ("/co/build-windows/bin/Orvex.dll", "CDLL"),
      ("Orvex.dll", "CDLL")]),
    # 64-bit Windows has one calling convention: the variable changes nothing.
    (WIN64, {"ORVEX_CALLING_CONVENTION": "stdcall"}, None, CHECKOUT,
     [("/co/build-windows/bin/Orvex.dll", "CDLL"), ("Orvex.dll", "CDLL")]),
    (WIN64, {"ORVEX_LIBRARY": "D:/lab/Orvex.dll"}, None, CHECKOUT,
     [("D:/lab/Orvex.dll", "CDLL")]),
    # 32-bit: the installation's recorded convention; each checkout folder's
    # own; nothing known for the system's loader.
    (WIN32, {}, INSTALLED_STDCALL, CHECKOUT,
     [("C:/Orvex/bin/Orvex.dll", "WinDLL"), ("/co/build-windows32/bin/Orvex.dll", "WinDLL"),
      ("/co/build-windows32-cdecl/bin/Orvex.dll", "CDLL"), ("Orvex.dll", "")]),
    (WIN32, {}, INSTALLED_CDECL, None,
     [("C:/Orvex/bin/Orvex.dll", "CDLL"), ("Orvex.dll", "")]),
    (WIN32, {}, INSTALLED_UNRECORDED, None,
     [("C:/Orvex/bin/Orvex.dll", ""), ("Orvex.dll", "")]),
    # The variable overrides the record, and skips the checkout folder built
    # for the other convention.
    (WIN32, {"ORVEX_CALLING_CONVENTION": "cdecl"}, INSTALLED_STDCALL, CHECKOUT,
     [("C:/Orvex/bin/Orvex.dll", "CDLL"), ("/co/build-windows32-cdecl/bin/Orvex.dll", "CDLL"),
      ("Orvex.dll", "CDLL")]),
    (WIN32, {"ORVEX_CALLING_CONVENTION": " StdCall "}, None, CHECKOUT,
     [("/co/build-windows32/bin/Orvex.dll", "WinDLL"), ("Orvex.dll", "WinDLL")]),
    (WIN32, {"ORVEX_LIBRARY": "D:/lab/Orvex.dll"}, INSTALLED_STDCALL, CHECKOUT,
     [("D:/lab/Orvex.dll", "")]),
    (WIN32, {"ORVEX_LIBRARY": "D:/lab/Orvex.dll", "ORVEX_CALLING_CONVENTION": "stdcall"}, None, None,
     [("D:/lab/Orvex.dll", "WinDLL")]),
]


@pytest.mark.parametrize("platform, environment, installation, checkout, expected", DECISIONS)
def test_the_places_and_loaders_for_each_platform(platform, environment, installation, checkout,
                                                  expected):
    candidates = _search.plan(platform, environment, installation, checkout)
    assert [(PurePath(c.target).as_posix(), c.loader) for c in candidates] == expected
    # Only the last place goes to the system's loader; the files in between
    # are tried when they exist.
    chosen = "ORVEX_LIBRARY" in environment
    assert [c.system_search for c in candidates] == [False] * (len(expected) - 1) + [not chosen]
    assert all(c.must_exist for c in candidates[:-1])


@pytest.mark.parametrize("value", ["pascal", "std call", "1"])
def test_a_calling_convention_that_is_none_is_refused_by_name(value):
    with pytest.raises(LibraryError, match=f"ORVEX_CALLING_CONVENTION is '{value}'.*cdecl, stdcall"):
        _search.plan(WIN32, {"ORVEX_CALLING_CONVENTION": value}, None, None)


def _pe(path: Path, machine: int) -> Path:
    """A file with the headers of a PE file for the machine."""
    head = bytearray(0x80)
    head[:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 0x40)
    head[0x40:0x46] = b"PE\0\0" + struct.pack("<H", machine)
    path.write_bytes(bytes(head))
    return path


@pytest.mark.parametrize(
    "content, bits",
    [
        (0x014C, 32),
        (0x8664, 64),
        (0x0200, None),  # a machine this package does not know
        (b"MZ", None),  # cut short
        (b"\x7fELF" + bytes(100), None),
        (b"", None),
    ],
)
def test_the_bitness_is_read_from_the_pe_headers(tmp_path, content, bits):
    if isinstance(content, int):
        path = _pe(tmp_path / "x.dll", content)
    else:
        path = tmp_path / "x.dll"
        path.write_bytes(content)
    assert _binary.pe_bits(str(path)) == bits


def test_a_missing_file_has_no_bitness(tmp_path):
    assert _binary.pe_bits(str(tmp_path / "absent.dll")) is None


def _candidate(path: Path, loader: str) -> _search.Candidate:
    return _search.Candidate(str(path), "the checkout's build", True, loader)


@pytest.mark.parametrize(
    "platform, device, adapter, words",
    [
        (WIN64, 0x014C, None, "Orvex.dll is a 32-bit DLL and cannot be loaded into this 64-bit Python"),
        (WIN32, 0x8664, None, "Orvex.dll is a 64-bit DLL and cannot be loaded into this 32-bit Python"),
        (WIN64, 0x8664, 0x014C, "Tarvish.dll is a 32-bit DLL and cannot be loaded into this 64-bit"),
    ],
)
def test_a_dll_of_the_other_bitness_is_refused_in_words(tmp_path, platform, device, adapter, words):
    dll = _pe(tmp_path / "Orvex.dll", device)
    if adapter is not None:
        _pe(tmp_path / "Tarvish.dll", adapter)
    with pytest.raises(LibraryError, match=words) as raised:
        _library._open(platform, _candidate(dll, "CDLL"), [])
    assert raised.value.tried == (str(dll),)


def test_a_32_bit_dll_of_unknown_convention_is_refused_with_what_to_set(tmp_path):
    dll = _pe(tmp_path / "Orvex.dll", 0x014C)
    with pytest.raises(LibraryError, match="calling convention .* not known: set "
                                           "ORVEX_CALLING_CONVENTION to stdcall or cdecl"):
        _library._open(WIN32, _candidate(dll, ""), [])


@pytest.mark.parametrize(
    "winerror, words",
    [
        (193, "not a DLL for this 64-bit Python"),
        (126, "or a DLL it needs \\(Tarvish.dll beside it\\), was not found"),
        (None, "bare system words"),
    ],
)
def test_windows_load_errors_are_told_in_words(monkeypatch, tmp_path, winerror, words):
    def refuse(name, **options):
        error = OSError("bare system words")
        error.winerror = winerror
        raise error

    monkeypatch.setattr(_library.ctypes, "CDLL", refuse)
    dll = tmp_path / "Orvex.dll"
    dll.write_bytes(b"")
    with pytest.raises(LibraryError, match=words):
        _library._open(WIN64, _candidate(dll, "CDLL"), ["before.dll (absent)"])


@pytest.mark.parametrize("on_path", [True, False])
def test_a_32_bit_dll_the_system_would_find_needs_its_convention_named(monkeypatch, tmp_path, on_path):
    folder = tmp_path / "dlls"
    folder.mkdir()
    if on_path:
        _pe(folder / "Orvex.dll", 0x014C)
    monkeypatch.setenv("PATH", str(folder))
    system = _search.plan(WIN32, {}, None, None)[-1]
    words = ("calling convention of the 32-bit Orvex device library .*Orvex.dll is not known"
             if on_path else "cannot load the Orvex device library Orvex.dll .*no such file")
    with pytest.raises(LibraryError, match=words):
        _library._open(WIN32, system, [])


def test_a_dll_found_on_path_of_the_other_bitness_is_refused(monkeypatch, tmp_path):
    _pe(tmp_path / "Orvex.dll", 0x8664)
    monkeypatch.setenv("PATH", str(tmp_path))
    system = _search.plan(WIN32, {"ORVEX_CALLING_CONVENTION": "cdecl"}, None, None)[-1]
    with pytest.raises(LibraryError, match="is a 64-bit DLL .* this 32-bit Python"):
        _library._open(WIN32, system, [])
