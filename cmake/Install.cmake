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

# Windows: the DLLs go beside the program in bin, their import libraries to lib.
install(TARGETS Orvex Tarvish tarvish_interface EXPORT OrvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Orvex-Test Orvex-Server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES device/include/Orvex.h adapter/Tarvish.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# 32-bit Windows: the headers naming the DLLs' calling convention.
if(ORVEX_CALL_INCLUDE_DIR)
  install(FILES ${ORVEX_CALL_INCLUDE_DIR}/OrvexCall.h ${ORVEX_CALL_INCLUDE_DIR}/TarvishCall.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()

install(EXPORT OrvexTargets NAMESPACE Orvex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
configure_package_config_file(cmake/OrvexConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrvexConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/OrvexConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/OrvexConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)

# pkg-config files take the prefix at install time, so that an installation
# to any prefix is found from its own pkgconfig folder.
file(RELATIVE_PATH ORVEX_PREFIX_FROM_PC ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
foreach(pc orvex tarvish)
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

foreach(page Orvex-Test.1 Orvex-Server.1)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/man/${page})
    install(FILES man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The server's systemd unit, naming the installed program: written when the
# installation runs, so that it holds the prefix installed to.
if(NOT WIN32)
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/orvex-server.service)
  install(CODE "
    set(ORVEX_SERVER_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/server/orvex-server.service.in\" \"${unit}\" @ONLY)")
  install(FILES ${unit} DESTINATION ${CMAKE_INSTALL_LIBDIR}/systemd/system)
endif()
