# Runs one monitor script and compares what it prints with the expected
# lines beside it, byte for byte. The script's own comment lines may say
#   # args: --profile profiles/wrong-model.toml
#   # status: 0
#   # input: stdin
# (paths in args are taken from the source tree; "input: stdin" feeds the
# script through standard input as "--monitor -").
include(${CMAKE_CURRENT_LIST_DIR}/script_common.cmake)
read_script_header(input stdin from_stdin)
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
check_status_and_read_expected()
if(NOT out STREQUAL expected)
  fail_with_actual("${out}" "the output differs from" "\n${err}")
endif()
