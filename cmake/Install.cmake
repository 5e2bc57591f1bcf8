# Installation: the two libraries with their headers, the console program,
# the server with its systemd unit, pkg-config files, a CMake package and the
# manual pages.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Installed programs find the libraries next to them, wherever the prefix is.
file(RELATIVE_PATH ORVEX_LIB_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(Orvex-Test Orvex-Server PROPERTIES INSTALL_RPATH "$ORIGIN/${ORVEX_LIB_FROM_BIN}")
# The device library finds the adapter library beside it.
set_target_properties(Orvex PROPERTIES INSTALL_RPATH "$ORIGIN")

target_include_directories(tarvish_interface INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_include_directories(Orvex PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(Tarvish PROPERTIES EXPORT_NAME Tarvish)
set_target_properties(tarvish_interface PROPERTIES EXPORT_NAME TarvishInterface)

# Every file belongs to one component, the packages' split (cmake/Packaging.cmake):
#   device       the device library (its run-time file)
#   adapter      the adapter library (its run-time file)
#   development  headers, the unversioned links or import libraries, the
#                pkg-config and CMake package files
#   tools        Orvex-Test and Orvex-Server, their manual pages, the unit
#   python       the Python package (python/CMakeLists.txt)
# A plain installation installs them all.
# Windows: the DLLs go beside the program in bin, their import libraries to lib.
install(TARGETS Orvex EXPORT OrvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT device NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT device)
install(TARGETS Tarvish tarvish_interface EXPORT OrvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT adapter NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT adapter)
install(TARGETS Orvex-Test Orvex-Server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
# The headers, on 32-bit Windows with those naming the DLLs' calling convention.
set(ORVEX_HEADERS device/include/Orvex.h adapter/Tarvish.h)
if(ORVEX_CALL_INCLUDE_DIR)
  list(APPEND ORVEX_HEADERS ${ORVEX_CALL_INCLUDE_DIR}/OrvexCall.h ${ORVEX_CALL_INCLUDE_DIR}/TarvishCall.h)
endif()
install(FILES ${ORVEX_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT OrvexTargets NAMESPACE Orvex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex
        COMPONENT development)
configure_package_config_file(cmake/OrvexConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrvexConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrvexConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/OrvexConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex
        COMPONENT development)

# pkg-config files take the prefix at install time, so that an installation
# to any prefix is found from its own pkgconfig folder.
file(RELATIVE_PATH ORVEX_PREFIX_FROM_PC ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
foreach(pc orvex tarvish)
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endforeach()

# The manual pages; on Linux compressed, as the distributions install them.
foreach(page Orvex-Test.1 Orvex-Server.1)
  if(WIN32)
    install(FILES man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  else()
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/man/${page} > ${compressed}
      DEPENDS man/${page}
      COMMENT "Compressing the manual page ${page}")
    list(APPEND compressed_pages ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  endif()
endforeach()
if(compressed_pages)
  add_custom_target(orvex_manual_pages ALL DEPENDS ${compressed_pages})
endif()

# The server's systemd unit, naming the installed program: written when the
# installation runs, so that it holds the prefix installed to. It goes where
# systemd looks under the prefix (/usr/lib/systemd/system, also under
# /usr/local), whatever the libraries' folder.
if(NOT WIN32)
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/orvex-server.service)
  install(CODE "
    set(ORVEX_SERVER_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/server/orvex-server.service.in\" \"${unit}\" @ONLY)"
    COMPONENT tools)
  install(FILES ${unit} DESTINATION lib/systemd/system COMPONENT tools)
endif()

include(cmake/Packaging.cmake)
