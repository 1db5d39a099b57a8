# --help lists every script command, with its arguments.
#   cmake -DGAME=... -P help_check.cmake
execute_process(COMMAND ${GAME} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--help failed (${rc}):\n${err}")
endif()
foreach(command "tap X Y" "touch began|moved|ended|cancelled X Y" "drag X1 Y1 X2 Y2 STEPS" "wait SECONDS"
        "key back|menu" "alert yes|cancel" "shot FILE.png" "log FILE" "expect-log TEXT" "wait-log TEXT"
        "expect-node TAG visible|hidden" "lifecycle background|foreground" "ad close|ok|cancel|banner"
        "expect-photos N" "photo-shot FILE.png" "expect-photo SHOT.png X Y same|differs"
        "tap-node TAG [ANCESTOR_TAG]" "expect-log-match REGEX" "expect-on-canvas TAG..." "expect-apart TAG TAG")
  string(FIND "${out}" "${command}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--help does not list \"${command}\":\n${out}")
  endif()
endforeach()
