# The Windows zip of this build: orvex-<version>-windows-<flavour>.zip, the
# flavour naming what a program or an adapter DLL must match: x64, or x86
# with the DLLs' calling convention. What it holds is listed in its
# README.txt (packaging/windows/README.txt.in); the simulated Tarvish.dll
# lies in a folder of its own, so that unpacking next to an adapter's own
# Tarvish.dll replaces nothing. Its files are installed only into the zip
# (component zip), never by a plain installation.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORVEX_ZIP_FLAVOUR x64)
  set(ORVEX_ZIP_BITS 64)
  set(ORVEX_ZIP_CONVENTION "")
else()
  set(ORVEX_ZIP_FLAVOUR x86-${ORVEX_WIN32_CONVENTION})
  set(ORVEX_ZIP_BITS 32)
  set(ORVEX_ZIP_CONVENTION ${ORVEX_WIN32_CONVENTION})
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_COMPONENTS_ALL zip)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME orvex-${PROJECT_VERSION}-windows-${ORVEX_ZIP_FLAVOUR})
set(CPACK_ARCHIVE_ZIP_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})

set(zip EXCLUDE_FROM_ALL COMPONENT zip)
install(TARGETS Orvex-Test Orvex-Server RUNTIME DESTINATION . ${zip})
install(TARGETS Orvex RUNTIME DESTINATION . ${zip} ARCHIVE DESTINATION lib ${zip})
install(TARGETS Tarvish RUNTIME DESTINATION simulated-adapter ${zip} ARCHIVE DESTINATION lib ${zip})
install(FILES ${ORVEX_HEADERS} DESTINATION include ${zip})
install(FILES $<TARGET_PROPERTY:Orvex,BINARY_DIR>/Orvex.def $<TARGET_PROPERTY:Tarvish,BINARY_DIR>/Tarvish.def
        DESTINATION lib ${zip})

# The texts with Windows line ends, for Notepad.
set(ORVEX_ZIP_CALL_HEADERS "")
if(ORVEX_CALL_INCLUDE_DIR)
  set(ORVEX_ZIP_CALL_HEADERS
      "\n  include\\OrvexCall.h         the calling convention of Orvex.dll (${ORVEX_ZIP_CONVENTION})\n  include\\TarvishCall.h       the calling convention of Tarvish.dll (${ORVEX_ZIP_CONVENTION})")
endif()
if(ORVEX_ZIP_BITS EQUAL 64)
  set(ORVEX_ZIP_FITS "64-bit programs and a 64-bit Tarvish.dll (x64).")
elseif(ORVEX_ZIP_CONVENTION STREQUAL "stdcall")
  set(ORVEX_ZIP_FITS "32-bit programs (x86) that call Orvex.dll as stdcall (WINAPI):
Visual Basic, LabVIEW set to \"stdcall (WINAPI)\", Delphi's stdcall, most lab
tools that call DLLs.")
else()
  set(ORVEX_ZIP_FITS "32-bit programs (x86) that call Orvex.dll as cdecl (the C default):
LabVIEW set to \"C\", C programs whose declarations name no convention.")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/zip/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/zip/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/zip/README.txt ${CMAKE_BINARY_DIR}/zip/LICENSE.txt DESTINATION . ${zip})
