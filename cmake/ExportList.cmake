# Export lists ("number name bytes" per line, '#' starts a comment; see
# adapter/Tarvish.exports): reading one, and writing the ELF version script
# that exports exactly its names. The module-definition files of the DLLs
# (WriteModuleDefinition.cmake) are made from the same lists.

# Sets <prefix>_NUMBERS, <prefix>_NAMES and <prefix>_BYTES in the caller, in
# the list's order; stops at a malformed line or a number given twice.
function(orvex_read_export_list list prefix)
  file(STRINGS ${list} lines)
  set(numbers "")
  set(names "")
  set(bytes "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)[ \t]*$")
      message(FATAL_ERROR "${list}: not \"number name bytes\": ${line}")
    endif()
    if(CMAKE_MATCH_1 IN_LIST numbers)
      message(FATAL_ERROR "${list}: number ${CMAKE_MATCH_1} given twice")
    endif()
    list(APPEND numbers ${CMAKE_MATCH_1})
    list(APPEND names ${CMAKE_MATCH_2})
    list(APPEND bytes ${CMAKE_MATCH_3})
  endforeach()
  set(${prefix}_NUMBERS ${numbers} PARENT_SCOPE)
  set(${prefix}_NAMES ${names} PARENT_SCOPE)
  set(${prefix}_BYTES ${bytes} PARENT_SCOPE)
endfunction()

# Writes the version script that makes the list's names a shared library's
# only exports; rewritten only when it changes.
function(orvex_write_version_script list output)
  orvex_read_export_list(${list} exports)
  set(text "/* Made from ${list}; do not edit. */\n{\n  global:\n")
  foreach(name IN LISTS exports_NAMES)
    string(APPEND text "    ${name};\n")
  endforeach()
  string(APPEND text "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()
