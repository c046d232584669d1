# Runs one key script headless and compares what it prints with the expected
# snapshots beside it. The script's own comment lines may say
#   # args: --profile profiles/terminal-console.toml --attrs
#   # status: 0
# (paths in args are taken from the source tree).
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(STRINGS ${SCRIPT} lines)
set(args "")
set(status 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${extra})
  elseif(line MATCHES "^# status: ([0-9]+)")
    set(status ${CMAKE_MATCH_1})
  endif()
endforeach()
execute_process(COMMAND ${FDU} --headless --script ${SCRIPT} ${args}
                WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                TIMEOUT 120)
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
  message(FATAL_ERROR "${name}: snapshots differ from ${name}.expected; "
                      "see ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
endif()
