# One library a folder, and the unit test binaries made of their tests.
#
#   fdu_library(NAME FOLDER [HEADERS_ONLY] [PUBLIC lib...] [PRIVATE lib...])
#
# The library of src/FOLDER: the folder's own *.cpp files (not those of its
# subfolders) but for its unit tests (*_unittest.cpp), which are kept for the
# test binary that names the library (fdu_unittests). A folder of headers
# alone makes an INTERFACE library; HEADERS_ONLY says that the folder must
# stay so (a source file in it fails the configure). PUBLIC names what the
# folder's headers include, PRIVATE what only its sources do.
#
# The folder's headers are seen through an include root of the library's own
# in the build tree, include_roots/NAME/FOLDER/, which holds a link to each
# header of the folder and nothing else; it is the library's only include
# directory, given to whatever links it as a usage requirement. A file
# therefore sees the headers of its own library and of what that library
# links (PUBLIC links passing on), and no others: an include across a line
# the links do not draw fails to compile, not only to link. Subfolders are
# libraries of their own and not seen through their parent's root.
#
# A new folder: its fdu_library line in the CMakeLists.txt of its area
# (src/, src/machine/, src/frontend/), and its name in the OF list of a test
# binary if it has unit tests (configuring fails until it is).

function(fdu_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "HEADERS_ONLY" "" "PUBLIC;PRIVATE")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "fdu_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  if(NOT IS_DIRECTORY ${dir})
    message(FATAL_ERROR "fdu_library(${name}): no folder src/${folder}")
  endif()
  file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${dir}/*)
  set(headers ${files})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(tests ${files})
  list(FILTER tests INCLUDE REGEX "_unittest\\.cpp$")
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "_unittest\\.cpp$")

  if(sources AND ARG_HEADERS_ONLY)
    message(FATAL_ERROR "src/${folder} holds headers only, not ${sources}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    if(ARG_PRIVATE)
      message(FATAL_ERROR "fdu_library(${name}): headers alone have no PRIVATE links")
    endif()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()

  # Made anew at each configure, so a header moved away is gone from it.
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${name} ${scope} $<BUILD_INTERFACE:${root}>)

  target_link_libraries(${name} ${scope} ${ARG_PUBLIC})
  if(ARG_PRIVATE)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  endif()
  set_target_properties(${name} PROPERTIES FDU_FOLDER ${folder} FDU_UNITTESTS "${tests}")
  set_property(GLOBAL APPEND PROPERTY FDU_LIBRARIES ${name})
endfunction()

#   fdu_unittests(NAME OF lib... [LINK lib...])
#
# One test binary of the unit tests of the libraries OF names, linked with
# them and with LINK (what the tests use beyond them: a test bench, test
# support). Its cases are ctest's tests.
function(fdu_unittests name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OF;LINK")
  set(sources "")
  foreach(lib IN LISTS ARG_OF)
    get_target_property(tests ${lib} FDU_UNITTESTS)
    list(APPEND sources ${tests})
    set_target_properties(${lib} PROPERTIES FDU_TESTED_BY ${name})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "fdu_unittests(${name}): ${ARG_OF} have no unit tests")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_OF} ${ARG_LINK} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE FDU_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # A case is named by its name generator, never by the bytes of its
  # parameter (heap addresses among them, new in every build).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endfunction()

# Once everything is declared: a library whose folder has unit tests that no
# test binary takes would have them silently never built nor run.
function(fdu_check_unittests_taken)
  get_property(libraries GLOBAL PROPERTY FDU_LIBRARIES)
  foreach(lib IN LISTS libraries)
    get_target_property(tests ${lib} FDU_UNITTESTS)
    get_target_property(tested_by ${lib} FDU_TESTED_BY)
    if(tests AND NOT tested_by)
      get_target_property(folder ${lib} FDU_FOLDER)
      message(FATAL_ERROR "the unit tests of src/${folder} are in no test binary: name ${lib} "
                          "in the OF list of an fdu_unittests")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fdu_check_unittests_taken)
