"""The functions of the device library and of the adapter library that the
package calls, as data: each class attribute is one C function with its
result and argument types. A library's functions are looked up in that
library's own handle and typed once, when it loads; a name the library lacks
fails there, and a type checker sees every function with its result type."""

from __future__ import annotations

import ctypes
from ctypes import POINTER, c_char, c_char_p, c_double, c_float, c_int32, c_uint8, c_uint16
from ctypes import c_uint32
from typing import Any, Callable, Dict, Generic, Optional, Sequence, TypeVar, overload

from .errors import LibraryError

R = TypeVar("R")

_status = c_int32
_channel = c_uint8


class Export(Generic[R]):
    """One C function: its result type (None for void) and argument types.
    Read from a loaded ``Functions`` object, it is the bound function."""

    def __init__(self, result: Any, *arguments: Any) -> None:
        self.result = result
        self.arguments: Sequence[Any] = arguments
        self.name = ""

    def __set_name__(self, owner: type, name: str) -> None:
        self.name = name

    @overload
    def __get__(self, instance: None, owner: type) -> "Export[R]": ...

    @overload
    def __get__(self, instance: "Functions", owner: type) -> Callable[..., R]: ...

    def __get__(self, instance: Optional["Functions"], owner: type) -> Any:
        if instance is None:
            return self
        return instance.bound[self.name]

    def bind(self, handle: ctypes.CDLL, library: str) -> Callable[..., R]:
        """The function looked up in handle and given its C types.

        Raises:
            LibraryError: the library has no function of this name.
        """
        try:
            function: Any = getattr(handle, self.name)
        except AttributeError:
            raise LibraryError(f"{library} lacks the function {self.name}", [library]) from None
        function.restype = self.result
        function.argtypes = list(self.arguments)
        bound: Callable[..., R] = function
        return bound


class Functions:
    """The functions of one loaded library, bound from the class's table."""

    def __init__(self, handle: ctypes.CDLL, library: str) -> None:
        self.bound: Dict[str, Callable[..., Any]] = {
            name: export.bind(handle, library) for name, export in self.table().items()
        }

    @classmethod
    def table(cls) -> Dict[str, Export[Any]]:
        """Every function of the class's table, by name."""
        return {
            name: value
            for klass in reversed(cls.__mro__)
            for name, value in vars(klass).items()
            if isinstance(value, Export)
        }


class DeviceFunctions(Functions):
    """The device library's 43 exports."""

    # identification
    Orvex_Version = Export[int](c_uint16)
    Orvex_Check = Export[int](_status, POINTER(c_uint8))
    Orvex_FW_Ver = Export[int](_status, POINTER(c_uint16))
    Orvex_FW_Date = Export[int](_status, POINTER(c_char))
    Orvex_Prod_ID = Export[int](_status, POINTER(c_char))
    Orvex_Prod_No = Export[int](_status, POINTER(c_uint32))
    # channel output settings
    Orvex_SetAmplification = Export[int](_status, _channel, c_float)
    Orvex_GetAmplification = Export[int](_status, _channel, POINTER(c_float))
    Orvex_SetPolarity = Export[int](_status, _channel, c_uint8)
    Orvex_GetPolarity = Export[int](_status, _channel, POINTER(c_uint8))
    Orvex_SetOffset = Export[int](_status, _channel, c_float)
    Orvex_GetOffset = Export[int](_status, _channel, POINTER(c_float))
    Orvex_SetOffsetRange = Export[int](_status, c_float)
    Orvex_GetOffsetRange = Export[int](_status, POINTER(c_float))
    Orvex_SetAmplitude = Export[int](_status, _channel, c_float)
    Orvex_GetAmplitude = Export[int](_status, _channel, POINTER(c_float))
    Orvex_GetMeasAmplit = Export[int](_status, _channel, POINTER(c_float))
    Orvex_SetOperMode = Export[int](_status, _channel, c_uint8)
    Orvex_GetOperMode = Export[int](_status, _channel, POINTER(c_uint8))
    # filters
    Orvex_SetLPF = Export[int](_status, _channel, c_uint8)
    Orvex_GetLPF = Export[int](_status, _channel, POINTER(c_uint16), POINTER(c_uint8))
    Orvex_SetHPF_Tau = Export[int](_status, _channel, c_uint8)
    Orvex_GetHPF_Tau = Export[int](_status, _channel, POINTER(c_uint8))
    Orvex_SetFLT = Export[int](_status, _channel, c_uint8)
    Orvex_GetFLT = Export[int](_status, _channel, POINTER(c_uint16), POINTER(c_uint8))
    Orvex_GetLPF_Frequency = Export[float](c_float, c_uint16, c_uint8)
    Orvex_GetLPF_Damping = Export[float](c_float, c_uint16, c_uint8)
    Orvex_GetLPF_Parameters = Export[None](
        None, c_uint16, c_uint8, POINTER(c_float), POINTER(c_float)
    )
    Orvex_GetLPF_Alpha = Export[int](c_uint16, c_uint8, c_float)
    Orvex_GetFLT_Frequency = Export[float](c_float, c_uint16, c_uint8)
    Orvex_GetFLT_Damping = Export[float](c_float, c_uint16, c_uint8)
    Orvex_GetFLT_Parameters = Export[None](
        None, c_uint16, c_uint8, POINTER(c_float), POINTER(c_float)
    )
    Orvex_GetFLT_Alpha = Export[int](c_uint16, c_uint8, c_float)
    Orvex_GetHPF_Frequency = Export[float](c_float, c_uint8)
    # housekeeping, clocks and uptime
    Orvex_Get5V = Export[int](_status, POINTER(c_float))
    Orvex_Get3V = Export[int](_status, POINTER(c_float))
    Orvex_GetTemp = Export[int](_status, POINTER(c_float))
    Orvex_GetClkCPU = Export[int](_status, POINTER(c_float))
    Orvex_GetClkPer = Export[int](_status, POINTER(c_float))
    Orvex_GetClkADC = Export[int](_status, POINTER(c_float))
    Orvex_GetClkDAC = Export[int](_status, POINTER(c_float))
    Orvex_GetClkFilt = Export[int](_status, POINTER(c_float))
    Orvex_GetUptime = Export[int](_status, POINTER(c_double))


class AdapterFunctions(Functions):
    """The adapter functions the package calls itself; the device library
    calls the transfers."""

    Tarvish_Version = Export[int](c_uint16)
    Tarvish_Open = Export[int](_status)
    Tarvish_Flush_LPT = Export[int](_status)
    Tarvish_GetSlot = Export[int](_status, POINTER(c_uint8), c_int32, c_int32)
    Tarvish_SetSlot = Export[int](_status, c_uint8, c_int32, c_int32)
    Tarvish_ErrorMessage = Export[Optional[bytes]](c_char_p)
    Tarvish_IO_ErrorMessage = Export[Optional[bytes]](c_char_p)


# Arguments of the slot functions: the module slot, the bus master kept.
SLOT_MODULE = 1
SLOT_KEEP = 0

# Buffer sizes of the two texts, terminator included.
FIRMWARE_DATE_SIZE = 16
PRODUCT_ID_SIZE = 81
