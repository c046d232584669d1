# What the scenario and monitor runners share: the comment lines of a script
# that set its arguments and exit status, the one switch of each runner's
# own, the exit status check and the expected file beside the script.

# From ${SCRIPT}'s "# args:" and "# status:" lines sets args and status (0
# unless said), and from a "# KEY: CHOICE" line sets FLAG to TRUE (FALSE when
# there is none; any other value than CHOICE stops the run). Also sets dir and
# name, the script's folder and its name without extension.
macro(read_script_header key choice flag)
  get_filename_component(dir ${SCRIPT} DIRECTORY)
  get_filename_component(name ${SCRIPT} NAME_WE)
  file(STRINGS ${SCRIPT} lines)
  set(args "")
  set(status 0)
  set(${flag} FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^# args: (.*)$")
      separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
      list(APPEND args ${extra})
    elseif(line MATCHES "^# status: ([0-9]+)")
      set(status ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# ${key}: *(.*)$")
      if(CMAKE_MATCH_1 STREQUAL "${choice}")
        set(${flag} TRUE)
      else()
        message(FATAL_ERROR "${name}: \"# ${key}: ${CMAKE_MATCH_1}\" is not known; "
                            "the one choice is \"# ${key}: ${choice}\"")
      endif()
    endif()
  endforeach()
endmacro()

# Stops the run unless rc is the expected status (the program's error output
# beside the message), then reads the expected file beside the script into
# `expected`.
macro(check_status_and_read_expected)
  if(NOT rc EQUAL status)
    message(FATAL_ERROR "${name}: exit status ${rc}, expected ${status}\n${err}")
  endif()
  set(expected_file ${dir}/${name}.expected)
  if(NOT EXISTS ${expected_file})
    message(FATAL_ERROR "${name}: no ${name}.expected beside the script")
  endif()
  file(READ ${expected_file} expected)
endmacro()

# Keeps what the program printed as NAME.actual in the build folder and stops
# the run: "NAME: WHAT NAME.expected; see …/NAME.actual" and DETAIL after it.
function(fail_with_actual out what detail)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual "${out}")
  message(FATAL_ERROR "${name}: ${what} ${name}.expected; "
                      "see ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual${detail}")
endfunction()
