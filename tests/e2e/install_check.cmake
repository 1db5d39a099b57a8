# Installs the build into a prefix of the build folder and plays the installed game from
# another folder, without --resources: it finds its tree, says its version, and the desktop
# entry and icon lie where a Linux desktop looks for them.
#   cmake -DBUILD=dir -DPREFIX=dir -DWORK=dir -DVERSION=x.y.z -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}" "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE rc
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
set(game "${PREFIX}/bin/sweetcafe")
foreach(f "${game}" "${PREFIX}/share/sweet-cafe/app.csv" "${PREFIX}/share/sweet-cafe/assets/iPhone/home/play.png"
          "${PREFIX}/share/applications/sweet-cafe.desktop" "${PREFIX}/share/icons/hicolor/256x256/apps/sweet-cafe.png"
          "${PREFIX}/share/locale/fr/LC_MESSAGES/sweet-cafe.mo" "${PREFIX}/share/sweet-cafe/assets/iPhone/lang/fr/home/play.png")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/sweet-cafe.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=\"${game}\"" "Icon=sweet-cafe" "Categories=Game;")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}:\n${entry}")
  endif()
endforeach()

execute_process(COMMAND "${game}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out WORKING_DIRECTORY "${WORK}")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "sweetcafe ${VERSION}\n")
  message(FATAL_ERROR "--version: status ${rc}, printed \"${out}\"")
endif()

file(WRITE "${WORK}/home.script" "wait 1.5\nexpect-log HomeScene: entered, visit 1\nexpect-node 5103 visible\nshot home.png\n")
# In French: the installed catalogue and the language's art are found too.
execute_process(COMMAND "${game}" --headless --script home.script --data-dir data --log run.log --language fr
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game's script failed (${rc}):\n${err}")
endif()
file(READ "${WORK}/run.log" log)
string(FIND "${log}" "[i18n] language: fr" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not find its French catalogue:\n${log}")
endif()
foreach(bad "not found" "invalid image path" "particle file unreadable")
  string(FIND "${log}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the installed game lacks files (\"${bad}\"):\n${log}")
  endif()
endforeach()
message(STATUS "installed into ${PREFIX}: found its resources, version ${VERSION}")
