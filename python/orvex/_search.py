"""Where the device library is looked for, and with which ctypes loader, on
each platform: the loader's decisions as tables, walked by ``plan``.

In order, on every platform:

1. the file ``ORVEX_LIBRARY`` names, when set (no other place then);
2. the library folder of the installation the package belongs to (its
   ``lib`` on Linux, its ``bin`` on Windows), when it was installed with the
   libraries;
3. the build folders of the source checkout the package sits in;
4. the system's loader (on Windows: the program's folder, the system
   folders, the current folder and ``PATH``).

A 32-bit Windows ``Orvex.dll`` is built either for stdcall or for cdecl, and
each needs its own ctypes loader. The convention is the one the installing
build recorded, or the one of the checkout's build folder;
``ORVEX_CALLING_CONVENTION`` overrides both, and is required for a DLL whose
convention nothing records (one named by ``ORVEX_LIBRARY``, or one the
system's loader finds). The convention is never guessed.
"""

from __future__ import annotations

import os
import struct
from pathlib import Path
from typing import Dict, List, Mapping, NamedTuple, Optional, Tuple

from .errors import LibraryError

LIBRARY_VARIABLE = "ORVEX_LIBRARY"
CONVENTION_VARIABLE = "ORVEX_CALLING_CONVENTION"


class Platform(NamedTuple):
    """What the running Python is: ``system`` is ``"linux"`` or
    ``"windows"``, ``bits`` 32 or 64."""

    system: str
    bits: int

    @staticmethod
    def current() -> "Platform":
        return Platform("windows" if os.name == "nt" else "linux", struct.calcsize("P") * 8)


class Files(NamedTuple):
    """The file names of the two libraries on a system."""

    device: str
    adapter: str


FILES: Dict[str, Files] = {
    "linux": Files("libOrvex.so.1", "libTarvish.so.1"),
    "windows": Files("Orvex.dll", "Tarvish.dll"),
}

# The checkout's build folders holding the libraries, in search order, with
# the calling convention their DLLs were built for where it matters.
CHECKOUT_FOLDERS: Dict[Platform, Tuple[Tuple[str, Optional[str]], ...]] = {
    Platform("linux", 64): (("build/lib", None),),
    Platform("linux", 32): (("build/lib", None),),
    Platform("windows", 64): (("build-windows/bin", None),),
    Platform("windows", 32): (
        ("build-windows32/bin", "stdcall"),
        ("build-windows32-cdecl/bin", "cdecl"),
    ),
}

# The ctypes loader for each calling convention. Only 32-bit Windows has two;
# everywhere else every C function is called one way, through CDLL.
LOADERS: Dict[str, str] = {"cdecl": "CDLL", "stdcall": "WinDLL"}
NEEDS_CONVENTION = frozenset({Platform("windows", 32)})


class Installation(NamedTuple):
    """What the installing build recorded: the folder of the libraries and,
    for 32-bit Windows, their calling convention."""

    library_dir: Path
    convention: Optional[str]


class Candidate(NamedTuple):
    """One place to load the device library from.

    Attributes:
        target: a file, or a bare name for the system's loader.
        why: how the place was found, for messages.
        must_exist: a file that is skipped (and listed as absent) when it
            does not exist.
        loader: the ctypes loader's name, ``CDLL`` or ``WinDLL``; empty when
            the calling convention is not known, which makes loading fail
            with a message that says what to set.
        system_search: a bare name that the system's own search order
            resolves (on Windows that includes ``PATH``).
    """

    target: str
    why: str
    must_exist: bool
    loader: str
    system_search: bool = False


def _override(environment: Mapping[str, str]) -> Optional[str]:
    value = environment.get(CONVENTION_VARIABLE, "").strip().lower()
    if not value:
        return None
    if value not in LOADERS:
        raise LibraryError(
            f"{CONVENTION_VARIABLE} is {environment[CONVENTION_VARIABLE]!r}; "
            f"it must be one of: {', '.join(sorted(LOADERS))}"
        )
    return value


def _loader(platform: Platform, convention: Optional[str]) -> str:
    if platform not in NEEDS_CONVENTION:
        return LOADERS["cdecl"]
    return LOADERS[convention] if convention else ""


def plan(
    platform: Platform,
    environment: Mapping[str, str],
    installation: Optional[Installation],
    checkout: Optional[Path],
) -> List[Candidate]:
    """The places to try, in order, for this platform and environment.

    Raises:
        LibraryError: ``ORVEX_CALLING_CONVENTION`` holds no convention.
    """
    override = _override(environment)
    files = FILES[platform.system]
    chosen = environment.get(LIBRARY_VARIABLE, "")
    if chosen:
        return [Candidate(chosen, f"named by {LIBRARY_VARIABLE}", False, _loader(platform, override))]
    places: List[Candidate] = []
    if installation is not None:
        convention = override or installation.convention
        places.append(
            Candidate(
                str(installation.library_dir / files.device),
                "the installation's",
                True,
                _loader(platform, convention),
            )
        )
    if checkout is not None:
        for folder, built_for in CHECKOUT_FOLDERS.get(platform, ()):
            if override and built_for and built_for != override:
                continue  # built for the other convention
            places.append(
                Candidate(
                    str(checkout / folder / files.device),
                    "the checkout's build",
                    True,
                    _loader(platform, override or built_for),
                )
            )
    places.append(
        Candidate(files.device, "through the system's loader", False,
                  _loader(platform, override), True)
    )
    return places


def unknown_convention(target: str) -> LibraryError:
    """The error for a 32-bit DLL whose calling convention nothing records."""
    return LibraryError(
        f"the calling convention of the 32-bit Orvex device library {target} is not known: "
        f"set {CONVENTION_VARIABLE} to stdcall or cdecl, as the DLL was built "
        "(the build's ORVEX_WIN32_CONVENTION)",
        [target],
    )
