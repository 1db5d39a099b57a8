# The layering check on a small tree that breaks the order in each way it can, beside includes
# that keep it: it must fail, name each fault, and pass over the rest.
#   cmake -DCHECK=<layering.cmake> -DTREE=<fixture tree> -P layering_check.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${TREE} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the layering check passed a tree with upward includes:\n${out}")
endif()
foreach(expected
    "src/native/Upward.cpp (native) includes app/Profile.h (app), a higher layer"
    "src/native/Relative.h (native) includes scenes/home/Home.h (scenes), a higher layer"
    "src/extra is no layer")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the layering check missed \"${expected}\":\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "layering: src/[^ ]+ \\([a-z]+\\) includes" reported "${out}")
list(LENGTH reported n)
if(NOT n EQUAL 2)
  message(FATAL_ERROR "the layering check reported ${n} upward includes, not the 2 of the tree:\n${out}")
endif()
