# Runs one key script headless and compares what it prints with the expected
# snapshots beside it. The script's own comment lines may say
#   # args: --profile profiles/terminal-console.toml --attrs
#   # status: 0
#   # time: exact
# (paths in args are taken from the source tree). Snapshot headers are
# compared without their t= unless the script asks for exact time: the time
# follows the cost of every platform call, and only a script whose point is
# a length of time should fail when that cost table changes.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(STRINGS ${SCRIPT} lines)
set(args "")
set(status 0)
set(exact_time FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${extra})
  elseif(line MATCHES "^# status: ([0-9]+)")
    set(status ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# time: *(.*)$")
    if(CMAKE_MATCH_1 STREQUAL "exact")
      set(exact_time TRUE)
    else()
      message(FATAL_ERROR "${name}: \"# time: ${CMAKE_MATCH_1}\" is not known; "
                          "the one choice is \"# time: exact\"")
    endif()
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
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual "${out}")
  message(FATAL_ERROR "${name}: snapshots differ from ${name}.expected; "
                      "see ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual")
endif()
