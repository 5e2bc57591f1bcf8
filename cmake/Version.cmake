# The project's version is the one written in project(); everything else
# takes it from here: the libraries' version words and sonames, the programs'
# --version, the packages' versions and the Debian changelog entry.
if(PROJECT_VERSION_MAJOR GREATER 255 OR PROJECT_VERSION_MINOR GREATER 255)
  message(FATAL_ERROR "Version ${PROJECT_VERSION}: the libraries' version word holds a major and "
                      "a minor version of 0 to 255 each")
endif()
math(EXPR ORVEX_VERSION_WORD "(${PROJECT_VERSION_MAJOR} << 8) | ${PROJECT_VERSION_MINOR}"
     OUTPUT_FORMAT HEXADECIMAL)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProjectVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/ProjectVersion.h @ONLY)
add_library(orvex_version INTERFACE)
target_include_directories(orvex_version INTERFACE $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>)
