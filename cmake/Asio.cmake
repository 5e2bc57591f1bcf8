# Standalone Asio (Debian: libasio-dev), header-only, as the target
# orvex_asio.
#
# A cross build must not see the build machine's /usr/include (its C library
# headers would mix into the Windows build), so it gets a folder of its own
# that holds only links to Asio's headers.
find_path(ORVEX_ASIO_INCLUDE_DIR asio.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED DOC "folder holding Asio's asio.hpp")

add_library(orvex_asio INTERFACE)
target_compile_definitions(orvex_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
if(CMAKE_CROSSCOMPILING)
  set(asio_only ${CMAKE_BINARY_DIR}/asio-include)
  file(MAKE_DIRECTORY ${asio_only})
  file(CREATE_LINK ${ORVEX_ASIO_INCLUDE_DIR}/asio.hpp ${asio_only}/asio.hpp SYMBOLIC)
  file(CREATE_LINK ${ORVEX_ASIO_INCLUDE_DIR}/asio ${asio_only}/asio SYMBOLIC)
  target_include_directories(orvex_asio SYSTEM INTERFACE ${asio_only})
else()
  target_include_directories(orvex_asio SYSTEM INTERFACE ${ORVEX_ASIO_INCLUDE_DIR})
endif()
if(WIN32)
  # Windows 7 and later.
  target_compile_definitions(orvex_asio INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(orvex_asio INTERFACE ws2_32 mswsock)
else()
  find_package(Threads REQUIRED)
  target_link_libraries(orvex_asio INTERFACE Threads::Threads)
endif()
