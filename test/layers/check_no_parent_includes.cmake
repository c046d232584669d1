# No source includes a header by a path that climbs out of its own folder
# ("../machine/..."): the compiler finds such a path beside the including
# file, past the include roots the links give, so the layers would not
# hold for it.
#
#   cmake -DSOURCE_DIR=... -P check_no_parent_includes.cmake
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/fuzz/*.cpp
     ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${shown}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that climb out of their folder:${found}")
endif()
list(LENGTH files count)
message(STATUS "${count} files, none includes by a path with ..")
