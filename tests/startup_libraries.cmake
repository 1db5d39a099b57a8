# Fails when the game's program itself names a library that the start no longer loads: libcurl
# (some thirty libraries with it) is opened at the first HTTP request.
#   cmake -DGAME=<program> [-DOBJDUMP=<objdump>] -P startup_libraries.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT GAME OR NOT EXISTS "${GAME}")
  message(FATAL_ERROR "startup_libraries: no program given (-DGAME=...)")
endif()
if(NOT OBJDUMP)
  set(OBJDUMP objdump)
endif()
execute_process(COMMAND ${OBJDUMP} -p "${GAME}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "NEEDED")
  message(FATAL_ERROR "startup_libraries: cannot read the libraries of ${GAME}")
endif()
foreach(lib libcurl)
  if(out MATCHES "NEEDED +${lib}[.-]")
    message(FATAL_ERROR "startup_libraries: ${GAME} links ${lib}, which every start would then load")
  endif()
endforeach()
