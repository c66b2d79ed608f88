# Runs a launch lab and passes only when it exits 0 and its last line matches LAST_LINE
# (a regular expression): the exit code alone would not tell which board was played.
#   cmake -DLAB=<program> -DARGS=<a;b;c> -DLAST_LINE=<regex> -DWORK_DIR=<dir> -P run_lab.cmake
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${LAB}" ${ARGS} WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "\n$" "" trimmed "${out}")
string(REGEX REPLACE "^.*\n" "" last "${trimmed}")
string(REGEX MATCH "(^|\n)(speed: [^\n]*)\n[^\n]*$" speed "${trimmed}")
message("${CMAKE_MATCH_2}")
message("${last}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${LAB} exited with ${rc}\n${out}")
endif()
if(NOT last MATCHES "${LAST_LINE}")
  message(FATAL_ERROR "the last line does not match \"${LAST_LINE}\"\n${out}")
endif()
