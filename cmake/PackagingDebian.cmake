# The Debian packages, one per component, in Debian's split:
#   liborvex1      device       the device library
#   libtarvish1    adapter      the adapter library (simulated module, i2c-dev)
#   liborvex-dev   development  headers, unversioned links, pkg-config, CMake package
#   orvex-tools    tools        Orvex-Test, Orvex-Server, manual pages, systemd unit
#   python3-orvex  python       the Python package
# Each package carries Debian's copyright file and a changelog entry made
# from CHANGELOG.md's entry for this version.
set(deb_release 1)
set(deb_version ${PROJECT_VERSION}-${deb_release})
set(deb_names
  device liborvex${PROJECT_VERSION_MAJOR}
  adapter libtarvish${PROJECT_VERSION_MAJOR}
  development liborvex-dev
  tools orvex-tools
  python python3-orvex)

# CHANGELOG.md's entry for this version: "## [X.Y.Z] - YYYY-MM-DD" and its
# lines up to the next entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog)
set(entry "")
set(in_entry OFF)
foreach(line IN LISTS changelog)
  if(line MATCHES "^## ")
    if(in_entry)
      break()
    endif()
    if(line MATCHES "^## \\[${PROJECT_VERSION}\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      set(release_date ${CMAKE_MATCH_1})
      set(in_entry ON)
    endif()
  elseif(in_entry AND line MATCHES "^- (.*)")
    string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
  elseif(in_entry AND line MATCHES "^  +(.*)")
    string(APPEND entry "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT in_entry OR entry STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" with "
                      "items for the version in project()")
endif()
execute_process(COMMAND date -u -R -d "${release_date} 00:00:00 UTC"
                OUTPUT_VARIABLE deb_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(deb_dir ${CMAKE_BINARY_DIR}/debian)
file(WRITE ${deb_dir}/changelog.Debian
  "orvex (${deb_version}) unstable; urgency=medium\n\n${entry}\n"
  " -- ${ORVEX_PACKAGE_CONTACT}  ${deb_date}\n")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${deb_dir}/copyright @ONLY)
find_program(ORVEX_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${deb_dir}/changelog.Debian.gz
  COMMAND ${ORVEX_GZIP} -9nf -k ${deb_dir}/changelog.Debian
  DEPENDS ${deb_dir}/changelog.Debian
  COMMENT "Debian changelog entry"
  VERBATIM)
add_custom_target(orvex_debian_changelog ALL DEPENDS ${deb_dir}/changelog.Debian.gz)

# The shlibs files: programs built against this version need at least it.
file(WRITE ${deb_dir}/device/shlibs
  "libOrvex ${PROJECT_VERSION_MAJOR} liborvex${PROJECT_VERSION_MAJOR} (>= ${PROJECT_VERSION})\n")
file(WRITE ${deb_dir}/adapter/shlibs
  "libTarvish ${PROJECT_VERSION_MAJOR} libtarvish${PROJECT_VERSION_MAJOR} (>= ${PROJECT_VERSION})\n")
foreach(component device adapter)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/library.triggers ${deb_dir}/${component}/triggers
                 COPYONLY)
endforeach()

list(LENGTH deb_names count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET deb_names ${i} component)
  list(GET deb_names ${j} package)
  string(TOUPPER ${component} C)
  set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${C}_FILE_NAME DEB-DEFAULT)
  install(FILES ${deb_dir}/copyright ${deb_dir}/changelog.Debian.gz
          DESTINATION share/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  foreach(script postinst prerm postrm)
    set(file ${PROJECT_SOURCE_DIR}/packaging/debian/${component}.${script})
    if(EXISTS ${file})
      configure_file(${file} ${deb_dir}/${component}/${script} COPYONLY)
    endif()
  endforeach()
  file(GLOB control ${deb_dir}/${component}/*)
  set(CPACK_DEBIAN_${C}_PACKAGE_CONTROL_EXTRA ${control})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL device adapter development tools python)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${deb_release})
set(CPACK_DEBIAN_PACKAGE_SOURCE orvex)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVEX_PACKAGE_CONTACT})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(about "The Orvex is a two-channel signal module in a slot of the ZPB bus,
reached through the Tarvish parallel-port-to-I2C adapter.")
set(CPACK_DEBIAN_DEVICE_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_DEVICE_DESCRIPTION "device library of the Orvex signal module
${about}
.
This package holds the device library: one function per command of the
module, converting between its raw values and volts, kelvin, hertz and
seconds.")
set(CPACK_DEBIAN_ADAPTER_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_ADAPTER_DESCRIPTION "Tarvish adapter library with a simulated Orvex module
${about}
.
This package holds the adapter library the device library talks through:
it simulates an Orvex module, or drives a real one through Linux's I2C
device interface (i2c-dev) when TARVISH_I2C_BUS names the bus.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "development files of the Orvex device library
${about}
.
This package holds the headers Orvex.h and Tarvish.h, the libraries'
unversioned links, and the pkg-config and CMake package files.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION electronics)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "console tool and SCPI server for the Orvex signal module
${about}
.
Orvex-Test is an interactive console tool for an operator: one key per
command, continuous displays. Orvex-Server makes the module an SCPI
instrument over raw TCP for VISA clients; its systemd unit is installed
disabled.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python package for the Orvex signal module
${about}
.
This package holds the Python 3 package orvex, which drives the module in
physical units through the device library, saves and restores settings,
and has an instrument class for PyMeasure.")

# Dependencies: between these packages, the exact version they were built
# with; on the system's libraries, what dpkg-shlibdeps finds for the files
# (worked out when CPack runs, cmake/PackagingDebianDepends.cmake).
set(exact "(= ${deb_version})")
set(CPACK_DEBIAN_DEVICE_PACKAGE_DEPENDS "libtarvish${PROJECT_VERSION_MAJOR} ${exact}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "liborvex${PROJECT_VERSION_MAJOR} ${exact}, libtarvish${PROJECT_VERSION_MAJOR} ${exact}")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS
    "liborvex${PROJECT_VERSION_MAJOR} ${exact}, libtarvish${PROJECT_VERSION_MAJOR} ${exact}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any (>= 3.9), liborvex${PROJECT_VERSION_MAJOR} (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-pymeasure, python3-pyvisa")
file(GENERATE OUTPUT ${deb_dir}/elf-files.cmake CONTENT
"set(ORVEX_ELF_device \"$<TARGET_FILE:Orvex>\")
set(ORVEX_ELF_adapter \"$<TARGET_FILE:Tarvish>\")
set(ORVEX_ELF_tools \"$<TARGET_FILE:Orvex-Test>;$<TARGET_FILE:Orvex-Server>\")
set(ORVEX_LIBRARY_DIR \"$<TARGET_FILE_DIR:Orvex>\")
")
set(CPACK_ORVEX_ELF_FILES ${deb_dir}/elf-files.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingDebianDepends.cmake)
