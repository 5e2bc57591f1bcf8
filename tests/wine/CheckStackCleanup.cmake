# Checks the calling convention of a built 32-bit DLL from its code: for every
# export with arguments, the bytes it removes from the stack when it returns.
# A stdcall function ends in "ret $N", N its argument bytes; a cdecl one in a
# plain "ret", leaving them to the caller. Each export is disassembled from
# its entry to its first ret; a direct jump on the way (a tail call) is
# followed. Exports without arguments look the same in both conventions.
# Run as: cmake -DLIBRARY=<dll> -DOBJDUMP=<objdump> -DTABLE=Orvex|Tarvish
#               -DCONVENTION=stdcall|cdecl -P CheckStackCleanup.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var LIBRARY OBJDUMP TABLE CONVENTION)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()
if(NOT CONVENTION MATCHES "^(stdcall|cdecl)$")
  message(FATAL_ERROR "CONVENTION is stdcall or cdecl, not ${CONVENTION}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ExpectedExports.cmake)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()
if(NOT headers MATCHES "file format pei-i386")
  message(FATAL_ERROR "${LIBRARY} is not a 32-bit x86 DLL")
endif()
if(NOT headers MATCHES "\nImageBase[ \t]+([0-9a-fA-F]+)\n")
  message(FATAL_ERROR "no image base in ${LIBRARY}")
endif()
math(EXPR image_base "0x${CMAKE_MATCH_1}")

# Entry addresses by table index ("[   i] +base[   n] RVA Export RVA"), and
# names by table index ("[Ordinal/Name Pointer] Table": "[   i] Name").
string(REGEX MATCHALL "\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\] [0-9a-fA-F]+ Export RVA" rvas
       "${headers}")
foreach(entry IN LISTS rvas)
  string(REGEX REPLACE "\\[ *([0-9]+)\\] \\+base\\[ *[0-9]+\\] ([0-9a-fA-F]+) .*" "\\1;\\2" parts
         "${entry}")
  list(GET parts 0 index)
  list(GET parts 1 rva)
  set(rva_${index} ${rva})
endforeach()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${headers}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" names "${table}")
foreach(entry IN LISTS names)
  string(REGEX REPLACE "\\[ *([0-9]+)\\] ([^\n]+)" "\\1;\\2" parts "${entry}")
  list(GET parts 0 index)
  list(GET parts 1 name)
  set(entry_of_${name} ${rva_${index}})
endforeach()

# The bytes the code from address on removes when it returns, in result; or
# a text saying why it cannot tell.
function(removed_bytes address result)
  foreach(hop RANGE 8)
    math(EXPR stop "${address} + 4096" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR start "${address}" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=${start}
                            --stop-address=${stop} ${LIBRARY}
                    OUTPUT_VARIABLE code RESULT_VARIABLE failed)
    if(failed)
      set(${result} "${OBJDUMP} -d failed" PARENT_SCOPE)
      return()
    endif()
    # The first instruction that leaves: a return, or an unconditional jump.
    if(NOT code MATCHES "\n *[0-9a-f]+:\t(ret[lw]?|jmp[l]?)( +([^\n]*))?\n")
      set(${result} "no ret within 4096 bytes" PARENT_SCOPE)
      return()
    endif()
    set(op ${CMAKE_MATCH_1})
    set(operand "${CMAKE_MATCH_3}")
    if(op MATCHES "^ret")
      if(operand MATCHES "^\\$0x([0-9a-f]+)")
        math(EXPR bytes "0x${CMAKE_MATCH_1}")
      elseif(operand STREQUAL "")
        set(bytes 0)
      else()
        set(${result} "unexpected return '${op} ${operand}'" PARENT_SCOPE)
        return()
      endif()
      set(${result} ${bytes} PARENT_SCOPE)
      return()
    endif()
    # A direct jump: follow it; an indirect one cannot be followed. In a
    # stripped DLL objdump writes the target as 0x... without a name.
    if(NOT operand MATCHES "^(0x)?([0-9a-f]+)( <|$)")
      set(${result} "indirect jump '${op} ${operand}'" PARENT_SCOPE)
      return()
    endif()
    math(EXPR address "0x${CMAKE_MATCH_2}")
  endforeach()
  set(${result} "more than 8 jumps" PARENT_SCOPE)
endfunction()

set(problems "")
set(checked 0)
foreach(export IN LISTS ${TABLE}_exports)
  string(REPLACE ":" ";" parts "${export}")
  list(GET parts 0 name)
  list(GET parts 1 argument_bytes)
  if(argument_bytes EQUAL 0)
    continue()
  endif()
  if(NOT DEFINED entry_of_${name})
    string(APPEND problems "  ${name}: not exported\n")
    continue()
  endif()
  if(CONVENTION STREQUAL "stdcall")
    set(expected ${argument_bytes})
  else()
    set(expected 0)
  endif()
  math(EXPR address "${image_base} + 0x${entry_of_${name}}")
  removed_bytes(${address} removed)
  if(NOT removed MATCHES "^[0-9]+$")
    string(APPEND problems "  ${name}: ${removed}\n")
  elseif(NOT removed EQUAL expected)
    string(APPEND problems
           "  ${name}: removes ${removed} bytes, ${CONVENTION} with ${argument_bytes} bytes of "
           "arguments removes ${expected}\n")
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(problems)
  message(FATAL_ERROR "Calling convention of ${LIBRARY} is not ${CONVENTION} throughout:\n"
                      "${problems}")
endif()
message(STATUS "${checked} exports of ${LIBRARY} with arguments: ${CONVENTION}")
