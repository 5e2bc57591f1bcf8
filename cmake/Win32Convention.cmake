# The calling convention of Orvex.dll's and Tarvish.dll's functions on 32-bit
# Windows: stdcall or cdecl, chosen by ORVEX_WIN32_CONVENTION (the presets
# windows32 and windows32-cdecl set it). It has no meaning elsewhere and stays
# empty there. The headers learn it from OrvexCall.h and TarvishCall.h,
# written here into ORVEX_CALL_INCLUDE_DIR and installed beside them.
set(ORVEX_WIN32_CONVENTION "" CACHE STRING
  "Calling convention of the DLLs' functions on 32-bit Windows: stdcall or cdecl")
set_property(CACHE ORVEX_WIN32_CONVENTION PROPERTY STRINGS stdcall cdecl)

if(NOT (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  if(NOT ORVEX_WIN32_CONVENTION STREQUAL "")
    message(FATAL_ERROR "ORVEX_WIN32_CONVENTION is for 32-bit Windows builds only; "
                        "this build is for ${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  return()
endif()

if(ORVEX_WIN32_CONVENTION STREQUAL "")
  message(FATAL_ERROR "32-bit Windows: set ORVEX_WIN32_CONVENTION to stdcall or cdecl "
                      "(presets windows32 and windows32-cdecl)")
elseif(NOT ORVEX_WIN32_CONVENTION MATCHES "^(stdcall|cdecl)$")
  message(FATAL_ERROR "ORVEX_WIN32_CONVENTION is '${ORVEX_WIN32_CONVENTION}'; "
                      "it must be stdcall or cdecl")
endif()

set(ORVEX_CALL_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
foreach(library Orvex Tarvish)
  set(ORVEX_CONVENTION_OF ${library}.dll)
  string(TOUPPER "${library}_CALL" ORVEX_CONVENTION_MACRO)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/CallingConvention.h.in
                 ${ORVEX_CALL_INCLUDE_DIR}/${library}Call.h @ONLY)
endforeach()
