# Boost.Asio and Boost.Beast from Debian's default Boost (libboost-dev,
# 1.74), header-only, as the target orvex_asio. Boost.System, which Asio's
# error codes come from, is header-only too.
#
# A cross build must not see the build machine's /usr/include (its C library
# headers would mix into the Windows build), so it gets a folder of its own
# that holds only a link to Boost's headers.
find_path(ORVEX_BOOST_INCLUDE_DIR boost/asio.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED DOC "folder holding Boost's boost/asio.hpp")

add_library(orvex_asio INTERFACE)
target_compile_definitions(orvex_asio INTERFACE BOOST_ASIO_NO_DEPRECATED)
if(CMAKE_CROSSCOMPILING)
  set(boost_only ${CMAKE_BINARY_DIR}/boost-include)
  file(MAKE_DIRECTORY ${boost_only})
  file(CREATE_LINK ${ORVEX_BOOST_INCLUDE_DIR}/boost ${boost_only}/boost SYMBOLIC)
  target_include_directories(orvex_asio SYSTEM INTERFACE ${boost_only})
else()
  target_include_directories(orvex_asio SYSTEM INTERFACE ${ORVEX_BOOST_INCLUDE_DIR})
endif()
if(WIN32)
  # Windows 7 and later.
  target_compile_definitions(orvex_asio INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(orvex_asio INTERFACE ws2_32 mswsock)
else()
  find_package(Threads REQUIRED)
  target_link_libraries(orvex_asio INTERFACE Threads::Threads)
endif()
