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

file(STRINGS ${LIST} lines)
set(text "; Made from ${LIST}; do not edit.\nLIBRARY ${LIBRARY}\nEXPORTS\n")
set(numbers "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^[ \t]*([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)[ \t]*$")
    message(FATAL_ERROR "${LIST}: not \"number name bytes\": ${line}")
  endif()
  set(number ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(bytes ${CMAKE_MATCH_3})
  if(number IN_LIST numbers)
    message(FATAL_ERROR "${LIST}: number ${number} given twice")
  endif()
  list(APPEND numbers ${number})
  if(DECORATED)
    string(APPEND text "  ${name}@${bytes} @${number}\n")
  else()
    string(APPEND text "  ${name} @${number}\n")
  endif()
endforeach()

# Rewritten only when it changes, so that an unchanged list links nothing again.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
