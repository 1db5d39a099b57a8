# Runs a command and passes only when it exits non-zero and its standard error contains
# EXPECT: a failure must be both reported and explained.
#   cmake "-DCOMMAND_LINE=program|arg|arg" "-DEXPECT=text" [-DONE_LINE=ON] -P expect_failure.cmake
# ONE_LINE: the explanation is all the standard error holds, one line.
string(REPLACE "|" ";" command "${COMMAND_LINE}")
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "expected a failure, but the run succeeded:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "exit status ${rc}, but standard error lacks \"${EXPECT}\":\n${err}")
endif()
string(STRIP "${err}" stripped)
if(ONE_LINE AND stripped MATCHES "\n")
  message(FATAL_ERROR "expected one line on standard error, got:\n${err}")
endif()
message(STATUS "exit status ${rc}: ${EXPECT}")
