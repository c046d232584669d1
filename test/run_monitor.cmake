# Runs one monitor script and compares what it prints with the expected
# lines beside it, byte for byte. The script's own comment lines may say
#   # args: --profile profiles/wrong-model.toml
#   # status: 0
#   # input: stdin
# (paths in args are taken from the source tree; "input: stdin" feeds the
# script through standard input as "--monitor -").
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(STRINGS ${SCRIPT} lines)
set(args "")
set(status 0)
set(from_stdin FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${extra})
  elseif(line MATCHES "^# status: ([0-9]+)")
    set(status ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# input: *(.*)$")
    if(CMAKE_MATCH_1 STREQUAL "stdin")
      set(from_stdin TRUE)
    else()
      message(FATAL_ERROR "${name}: \"# input: ${CMAKE_MATCH_1}\" is not known; "
                          "the one choice is \"# input: stdin\"")
    endif()
  endif()
endforeach()
if(from_stdin)
  execute_process(COMMAND ${FDU} --monitor - ${args}
                  INPUT_FILE ${SCRIPT}
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                  TIMEOUT 120)
else()
  execute_process(COMMAND ${FDU} --monitor ${SCRIPT} ${args}
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                  TIMEOUT 120)
endif()
if(NOT rc EQUAL status)
  message(FATAL_ERROR "${name}: exit status ${rc}, expected ${status}\n${err}")
endif()
set(expected_file ${dir}/${name}.expected)
if(NOT EXISTS ${expected_file})
  message(FATAL_ERROR "${name}: no ${name}.expected beside the script")
endif()
file(READ ${expected_file} expected)
if(NOT out STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual "${out}")
  message(FATAL_ERROR "${name}: the output differs from ${name}.expected; "
                      "see ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual\n${err}")
endif()
