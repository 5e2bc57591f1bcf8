"""What a Windows DLL was built for, read from its file's headers, so that a
DLL of the wrong bitness is reported in words rather than as the system's
bare error number."""

from __future__ import annotations

import struct
from typing import Dict, Optional

# The machine field of the PE file header: the bitness of each machine.
MACHINE_BITS: Dict[int, int] = {0x014C: 32, 0x8664: 64, 0xAA64: 64}

# Windows error numbers of a failed load, in words.
LOAD_ERRORS: Dict[int, str] = {
    126: "the file, or a DLL it needs (Tarvish.dll beside it), was not found",
    193: "the file, or a DLL it needs, is not a DLL for this {bits}-bit Python "
    "(a DLL of the other bitness, or not a DLL at all)",
}


def pe_bits(path: str) -> Optional[int]:
    """The bitness of the PE file at path, or None when it is not a PE file
    of a known machine (or cannot be read)."""
    try:
        with open(path, "rb") as file:
            head = file.read(0x40)
            if len(head) < 0x40 or head[:2] != b"MZ":
                return None
            (offset,) = struct.unpack_from("<I", head, 0x3C)
            file.seek(offset)
            signature = file.read(6)
    except OSError:
        return None
    if len(signature) < 6 or signature[:4] != b"PE\0\0":
        return None
    (machine,) = struct.unpack_from("<H", signature, 4)
    return MACHINE_BITS.get(machine)
