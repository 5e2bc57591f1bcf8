"""Loading the device library and, from it, the adapter library.

Where the device library is looked for is decided in ``orvex._search``.
The adapter library is then loaded by its name (``libTarvish.so.1``,
``Tarvish.dll``), which both systems' loaders resolve to the adapter the
device library has already brought in, so that the package always talks to
the very adapter the device library uses; each library's functions are
looked up in its own handle.
"""

from __future__ import annotations

import ctypes
import importlib
import os
import threading
from pathlib import Path
from typing import Any, List, Optional

from . import _search
from ._binary import LOAD_ERRORS, pe_bits
from ._exports import AdapterFunctions, DeviceFunctions
from ._search import Candidate, Installation, Platform
from .errors import LibraryError

REQUIRED_MAJOR = 1

_PACKAGE_DIR = Path(__file__).resolve().parent


class Library:
    """The loaded device library and its adapter, their functions, and the
    lock that keeps one transaction at a time."""

    def __init__(self, path: str, device: DeviceFunctions, adapter: AdapterFunctions,
                 adapter_handle: Any) -> None:
        self.path = path
        self.device = device
        self.adapter = adapter
        self._adapter_handle = adapter_handle
        self.lock = threading.RLock()

    def version(self) -> int:
        return int(self.device.Orvex_Version())

    def adapter_version(self) -> int:
        return int(self.adapter.Tarvish_Version())

    def adapter_path(self) -> str:
        """The file the adapter library was loaded from, as far as the
        system's loader tells."""
        return _file_of(self._adapter_handle, self.adapter.Tarvish_Version) or str(
            self._adapter_handle._name
        )


def version_text(word: int) -> str:
    """A version word as the libraries print it: ``1.00``."""
    return f"{word >> 8}.{word & 0xFF:02d}"


class _DlInfo(ctypes.Structure):
    _fields_ = [
        ("dli_fname", ctypes.c_char_p),
        ("dli_fbase", ctypes.c_void_p),
        ("dli_sname", ctypes.c_char_p),
        ("dli_saddr", ctypes.c_void_p),
    ]


def _file_of(handle: Any, function: Any) -> Optional[str]:
    """The file a loaded library comes from, or None when the loader cannot
    say."""
    if os.name == "nt":
        kernel32: Any = getattr(ctypes, "windll").kernel32
        buffer = ctypes.create_unicode_buffer(32768)
        length = kernel32.GetModuleFileNameW(ctypes.c_void_p(handle._handle), buffer, 32768)
        return buffer.value if length else None
    try:
        dladdr = ctypes.CDLL(None).dladdr
    except (AttributeError, OSError):
        return None
    dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DlInfo)]
    dladdr.restype = ctypes.c_int
    info = _DlInfo()
    address = ctypes.cast(function, ctypes.c_void_p)
    if dladdr(address, ctypes.byref(info)) == 0 or not info.dli_fname:
        return None
    return os.fsdecode(info.dli_fname)


def _installation() -> Optional[Installation]:
    """What the installation recorded, when the package was installed
    together with the libraries."""
    # Imported by name: the module exists in an installation only, and a
    # static import would need a type check's exception in the checkout that
    # is unused in the installation.
    try:
        layout = importlib.import_module(f"{__package__}._install_layout")
    except ImportError:
        return None
    convention = str(getattr(layout, "CONVENTION", "")) or None
    return Installation((_PACKAGE_DIR / str(layout.LIBRARY_DIR)).resolve(), convention)


def _checkout() -> Optional[Path]:
    """The source checkout the package sits in (as python/orvex beside
    python/pyproject.toml), if any."""
    python = _PACKAGE_DIR.parent
    checkout = python.parent
    if (python / "pyproject.toml").is_file() and (checkout / "CMakeLists.txt").is_file():
        return checkout
    return None


def _refuse_other_bitness(platform: Platform, path: Path) -> None:
    """On Windows, refuses a device DLL, or the adapter DLL beside it, that
    was built for the other bitness."""
    for dll in (path, path.parent / _search.FILES[platform.system].adapter):
        bits = pe_bits(str(dll))
        if bits is not None and bits != platform.bits:
            raise LibraryError(
                f"{dll} is a {bits}-bit DLL and cannot be loaded into this {platform.bits}-bit "
                f"Python: use a {platform.bits}-bit build of the libraries or a {bits}-bit Python",
                [str(path)],
            )


def _on_path(name: str) -> Optional[Path]:
    """The first file of that name in the folders of ``PATH``."""
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        if folder and (Path(folder) / name).is_file():
            return Path(folder) / name
    return None


def _failure(candidate: Candidate, reason: str, tried: List[str]) -> LibraryError:
    text = f"cannot load the Orvex device library {candidate.target} ({candidate.why}): {reason}"
    if tried:
        text += "; also tried " + ", ".join(tried)
    if candidate.why != f"named by {_search.LIBRARY_VARIABLE}":
        text += f"; {_search.LIBRARY_VARIABLE} can name the library's file"
    return LibraryError(text, [*tried, candidate.target])


def _open(platform: Platform, candidate: Candidate, tried: List[str]) -> Any:
    if platform.system == "windows":
        file = _on_path(candidate.target) if candidate.system_search else Path(candidate.target)
        found = file is not None and file.is_file()
        if file is not None and found:
            _refuse_other_bitness(platform, file)
        if not candidate.loader:
            # Nothing records the convention: say so for a file that is
            # there, and that it is not there otherwise.
            if file is None or not found:
                raise _failure(candidate, "no such file", tried)
            raise _search.unknown_convention(str(file))
    loader: Any = getattr(ctypes, candidate.loader)
    try:
        if candidate.system_search and platform.system == "windows":
            return loader(candidate.target, winmode=0)
        return loader(candidate.target)
    except OSError as error:
        reason = LOAD_ERRORS.get(getattr(error, "winerror", None) or -1, "{error}")
        raise _failure(candidate, reason.format(bits=platform.bits, error=error), tried) from None


def _find(platform: Platform) -> Library:
    tried: List[str] = []
    places = _search.plan(platform, os.environ, _installation(), _checkout())
    for candidate in places:
        if candidate.must_exist and not Path(candidate.target).is_file():
            tried.append(f"{candidate.target} (absent)")
            continue
        handle = _open(platform, candidate, tried)
        path = candidate.target
        if candidate.system_search:
            path = _file_of(handle, getattr(handle, "Orvex_Version", None)) or path
        break
    tried.append(path)
    try:
        version = DeviceFunctions.Orvex_Version.bind(handle, path)
    except LibraryError:
        raise LibraryError(f"{path} is not the Orvex device library: it has no Orvex_Version",
                           tried) from None
    word = int(version())
    if word >> 8 != REQUIRED_MAJOR:
        raise LibraryError(
            f"the Orvex device library {path} has version {version_text(word)}; "
            f"this package needs major version {REQUIRED_MAJOR}",
            tried,
        )
    try:
        device = DeviceFunctions(handle, f"the Orvex device library {path}")
    except LibraryError as missing:
        raise LibraryError(str(missing), tried) from None
    adapter_name = _search.FILES[platform.system].adapter
    loader: Any = type(handle)
    try:
        adapter_handle = loader(adapter_name)
    except OSError as error:
        raise LibraryError(f"cannot load the Tarvish adapter library {adapter_name} that {path} "
                           f"uses: {error}", tried) from None
    try:
        adapter = AdapterFunctions(adapter_handle, f"the Tarvish adapter library {adapter_name}")
    except LibraryError as missing:
        raise LibraryError(str(missing), tried) from None
    return Library(path, device, adapter, adapter_handle)


_loaded: Optional[Library] = None
_loading = threading.Lock()


def load() -> Library:
    """The device library, loaded on first use.

    Raises:
        LibraryError: no library could be loaded, it has a major version
            other than 1, it lacks a function, or (on Windows) it was built
            for the other bitness or its calling convention is not known;
            the text names the file(s) tried.
    """
    global _loaded
    with _loading:
        if _loaded is None:
            _loaded = _find(Platform.current())
        return _loaded
