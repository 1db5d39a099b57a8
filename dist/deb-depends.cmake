# Read by cpack (CPACK_PROJECT_CONFIG_FILE) before it packs. CPack's own search for the
# libraries' packages runs `file` on each of the package's 2,100 files, one at a time, to find
# the one program among them (45 s of a 50 s pack); the program is known, so dpkg-shlibdeps reads
# it directly and its packages join the fixed dependencies.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(_dir "${CPACK_CAFE_BINARY_DIR}/_deb_depends")
  file(REMOVE_RECURSE "${_dir}")
  # dpkg-shlibdeps wants to stand in a source package: an empty control file is enough.
  file(MAKE_DIRECTORY "${_dir}/debian")
  file(TOUCH "${_dir}/debian/control")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C dpkg-shlibdeps -O "${CPACK_CAFE_GAME}"
    WORKING_DIRECTORY "${_dir}"
    OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REMOVE_RECURSE "${_dir}")
  if(NOT _rc EQUAL 0 OR NOT _out MATCHES "Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${CPACK_CAFE_GAME}: ${_err}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
endif()
