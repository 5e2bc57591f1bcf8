# Writes a module-definition file from an export list ("number name bytes"
# per line, '#' starts a comment): LIBRARY <dll>, then each export at its
# number. With DECORATED, each name carries its argument bytes (name@bytes),
# as a stdcall function's symbol does on 32-bit x86; the DLL is then linked
# with --kill-at, so that it exports the plain names all the same.
# Run as: cmake -DLIST=<list> -DOUTPUT=<def> -DLIBRARY=<dll> [-DDECORATED=ON] -P WriteModuleDefinition.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var LIST OUTPUT LIBRARY)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/ExportList.cmake)
orvex_read_export_list(${LIST} exports)
set(text "; Made from ${LIST}; do not edit.\nLIBRARY ${LIBRARY}\nEXPORTS\n")
foreach(number name bytes IN ZIP_LISTS exports_NUMBERS exports_NAMES exports_BYTES)
  if(DECORATED)
    string(APPEND text "  ${name}@${bytes} @${number}\n")
  else()
    string(APPEND text "  ${name} @${number}\n")
  endif()
endforeach()

# Rewritten only when it changes, so that an unchanged list links nothing again.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
