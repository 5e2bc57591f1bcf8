# Packages, made by CPack from the installation's components (cmake/Install.cmake):
# on Linux the Debian packages, on Windows one zip per build. tools/make-release.sh
# runs CPack in each build tree.
set(ORVEX_PACKAGE_CONTACT "The Orvex tools authors <orvex-tools@example.org>" CACHE STRING
    "Maintainer of the Debian packages, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VENDOR "The Orvex tools authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ORVEX_PACKAGE_CONTACT})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# CPack installs what is built; it never builds the whole tree first (the
# tests), which tools/make-release.sh leaves alone.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

if(WIN32)
  include(cmake/PackagingWindows.cmake)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(cmake/PackagingDebian.cmake)
endif()
include(CPack)

# What the packages are made of, for tools/make-release.sh to build without
# the tests.
add_custom_target(orvex_packaged)
add_dependencies(orvex_packaged Orvex Tarvish Orvex-Test Orvex-Server)
foreach(part orvex_debian_changelog orvex_manual_pages)
  if(TARGET ${part})
    add_dependencies(orvex_packaged ${part})
  endif()
endforeach()
