# A scripted run given no --data-dir writes into a fresh folder of its own under TMPDIR, named
# in its log, and keeps its photos there: the user's home (here a stand-in HOME) stays untouched.
#   cmake -DGAME=... -DRES=... -DSCRIPT=... -DWORK=folder -P fresh_data_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/tmp)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home TMPDIR=${WORK}/tmp --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME
          ${GAME} --headless --device tall --scene scene_show --script ${SCRIPT} --resources ${RES}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run failed (${rc}):\n${err}")
endif()
string(REGEX MATCH "no --data-dir: this run writes into ([^\n]+)" named "${err}")
if(NOT named)
  message(FATAL_ERROR "the log does not name the run's data folder:\n${err}")
endif()
set(folder ${CMAKE_MATCH_1})
if(NOT folder MATCHES "^${WORK}/tmp/sweetcafe-run-" OR NOT IS_DIRECTORY ${folder})
  message(FATAL_ERROR "the run's data folder ${folder} is no fresh folder under ${WORK}/tmp")
endif()
file(GLOB photos "${folder}/Pictures/*/*.jpg")
list(LENGTH photos count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected the photo in ${folder}/Pictures, found ${count}")
endif()
file(GLOB_RECURSE in_home LIST_DIRECTORIES true "${WORK}/home/*")
if(in_home)
  message(FATAL_ERROR "the run wrote into the home folder: ${in_home}")
endif()
message(STATUS "data folder ${folder}, photo ${photos}")
