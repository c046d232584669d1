# Runs one key script headless and compares what it prints with the expected
# snapshots beside it. The script's own comment lines may say
#   # args: --profile profiles/terminal-console.toml --attrs
#   # status: 0
#   # time: exact
# (paths in args are taken from the source tree). Snapshot headers are
# compared without their t= unless the script asks for exact time: the time
# follows the cost of every platform call, and only a script whose point is
# a length of time should fail when that cost table changes.
include(${CMAKE_CURRENT_LIST_DIR}/script_common.cmake)
read_script_header(time exact exact_time)
execute_process(COMMAND ${FDU} --headless --script ${SCRIPT} ${args}
                WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                TIMEOUT 120)
check_status_and_read_expected()

# The text to compare: the header's t=12.345s taken out unless time counts.
function(comparable text result)
  if(NOT exact_time)
    # A newline in front lets every header, the first too, match the same way.
    string(REGEX REPLACE "\n(--- snap [^ \n]+) t=[0-9]+\\.[0-9]+s" "\n\\1" text "\n${text}")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()
comparable("${out}" out_compared)
comparable("${expected}" expected_compared)
if(NOT out_compared STREQUAL expected_compared)
  fail_with_actual("${out}" "snapshots differ from" "")
endif()
