# Whether a header is seen from a library: a file that includes it alone is
# run through the preprocessor with the include path the library's own
# sources are compiled with. With EXPECT=hidden it must fail for want of
# that header (not of anything else); with EXPECT=seen it must pass.
#
#   cmake -DCXX=... -DINCLUDES=dir;dir... -DHEADER=machine/core/scheduler.h
#         -DEXPECT=hidden|seen -DWORK=dir -P check_include.cmake
foreach(var CXX HEADER EXPECT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_include.cmake: ${var} not given")
  endif()
endforeach()
set(flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}_${EXPECT}" probe)
file(MAKE_DIRECTORY ${WORK})
set(source ${WORK}/${probe}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${source}
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(EXPECT STREQUAL "hidden")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} is seen, and must not be")
  endif()
  # GCC: "fatal error: HEADER: No such file or directory"; clang: "'HEADER' file not found".
  if(NOT err MATCHES "${header_pattern}'?:? (No such file or directory|file not found)")
    message(FATAL_ERROR "the probe failed for another reason than ${HEADER} missing:\n${err}")
  endif()
  message(STATUS "${HEADER} is not seen")
elseif(EXPECT STREQUAL "seen")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} is not seen, and must be:\n${err}")
  endif()
  message(STATUS "${HEADER} is seen")
else()
  message(FATAL_ERROR "check_include.cmake: EXPECT is hidden or seen, not ${EXPECT}")
endif()
