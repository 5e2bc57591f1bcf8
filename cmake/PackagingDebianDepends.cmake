# Read by CPack when it runs (CPACK_PROJECT_CONFIG_FILE): the packages'
# dependencies on the system's libraries, as dpkg-shlibdeps finds them for
# the built files, added to those between our own packages. The libraries'
# packages carry their own shlibs and ldconfig trigger, so CPack's own
# dpkg-shlibdeps run (which also adds ldconfig calls to their maintainer
# scripts) stays off.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_ORVEX_ELF_FILES})
find_program(ORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(WRITE ${work}/debian/control "")
foreach(component device adapter tools)
  execute_process(
    COMMAND ${ORVEX_DPKG_SHLIBDEPS} -O --ignore-missing-info -l${ORVEX_LIBRARY_DIR} ${ORVEX_ELF_${component}}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed OR NOT found MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps failed for ${ORVEX_ELF_${component}}: ${errors}")
  endif()
  string(TOUPPER ${component} C)
  set(system "${CMAKE_MATCH_1}")
  if(CPACK_DEBIAN_${C}_PACKAGE_DEPENDS)
    set(CPACK_DEBIAN_${C}_PACKAGE_DEPENDS "${CPACK_DEBIAN_${C}_PACKAGE_DEPENDS}, ${system}")
  else()
    set(CPACK_DEBIAN_${C}_PACKAGE_DEPENDS "${system}")
  endif()
endforeach()
