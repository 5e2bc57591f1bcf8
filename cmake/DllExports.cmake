# Windows DLLs with a fixed export table, made from an export list (see
# device/Orvex.exports): the DLL exports exactly the list's functions under
# their plain names, each at its number, and its import library <name>.lib
# lets programs link whose declarations have the DLL's calling convention.
#
# orvex_dll_exports(<target> <export list> <DLL name> <convention> [MORE_EXPORTS])
#   convention: stdcall or cdecl on 32-bit x86; empty on 64-bit Windows,
#   which has one convention.
#   MORE_EXPORTS: the DLL exports more than the list through dllexport (a
#   test double's controls). Its import library stays the linker's, which
#   has those too; the listed functions are then not called through it.
#
# A stdcall DLL: the module-definition file names the decorated symbols
# (Name@bytes) and the DLL is linked with --kill-at, so that it exports the
# plain names; its import library is made by dlltool from the same file,
# since the linker's own would lack the decoration stdcall callers look for.
# On 32-bit x86 the linker's loose matching of stdcall names is off, so a
# list whose bytes do not match the compiled function fails to link.
if(ORVEX_WIN32_CONVENTION AND NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "32-bit Windows: stdcall DLLs need dlltool for their import libraries; "
                      "none found")
endif()

function(orvex_dll_exports target list dll convention)
  get_filename_component(list ${list} ABSOLUTE)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  set(decorated OFF)
  if(convention STREQUAL "stdcall")
    set(decorated ON)
  elseif(NOT convention STREQUAL "cdecl" AND NOT convention STREQUAL "")
    message(FATAL_ERROR "${target}: no calling convention '${convention}'")
  endif()
  add_custom_command(OUTPUT ${def}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list} -DOUTPUT=${def} -DLIBRARY=${dll}
            -DDECORATED=${decorated} -P ${ORVEX_CMAKE_DIR}/WriteModuleDefinition.cmake
    DEPENDS ${list} ${ORVEX_CMAKE_DIR}/WriteModuleDefinition.cmake
            ${ORVEX_CMAKE_DIR}/ExportList.cmake
    COMMENT "Module-definition file of ${dll} (${target})"
    VERBATIM)
  target_sources(${target} PRIVATE ${def})
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  if(NOT convention STREQUAL "")
    target_link_options(${target} PRIVATE "LINKER:--disable-stdcall-fixup")
  endif()
  if(decorated)
    target_link_options(${target} PRIVATE "LINKER:--kill-at")
  endif()
  if(decorated AND NOT ARGN STREQUAL "MORE_EXPORTS")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -D ${dll} -l $<TARGET_LINKER_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
