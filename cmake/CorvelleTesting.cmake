# Helpers shared by every test folder.
#
#   corvelle_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
#     an engine test (GoogleTest), runs without a display.
#   corvelle_add_qttest(NAME SOURCES a_test.cpp [helper.cpp ...] LIBS ...
#                       [INCLUDES dir ...] [DEFINES NAME=value ...] [DEPENDS target ...]
#                       [RUNTIME_DIRECTORY dir] [GL] [PROCESS] [ALONE])
#     a window test (QtTest); runs on the offscreen platform, or on xcb under
#     the Xvfb server that scripts/test.sh starts when GL is given. PROCESS
#     marks a test that starts the real program: it gets a longer time-out.
#     INCLUDES, DEFINES and DEPENDS are what target_include_directories,
#     target_compile_definitions and add_dependencies would give a program of
#     its own; RUNTIME_DIRECTORY puts the test's program in another folder.
#     ALONE compiles the test in a batch of its own: for a test that repeats
#     a name of another test's unnamed namespace.
#
# Time-outs are short so that a hung test fails in a minute, not an hour:
# 60 s for a test, 120 s for one that starts processes.
#
# The build's cost is mostly the parsing of the same headers again and again
# (a window test parses about 240,000 lines of Qt before its own first line).
# So the sources of an engine test are compiled in batches, and the window
# tests of a top folder of tests/ (shell, backplot, ...) are compiled in
# batches into one program with a hard link per test, named after the test:
# bin/print_page_test is still the program that runs the print page test and
# nothing else, and it is the one to start, debug or give arguments to
# ("cmake --build . --target print_page_test" builds it). A test's main is
# renamed in its batch, and the program runs the main of the test its link is
# named after. The links are made again whenever the program is linked again.
#
# A window test's name is a target that builds its folder's program and then
# runs the test's own POST_BUILD commands; add_dependencies and
# add_test(... ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/<test>) work on it as on a
# program. Its compile settings and libraries are given to
# corvelle_add_qttest (INCLUDES, DEFINES, LIBS): target_link_libraries and
# $<TARGET_FILE:...> on it stop the configuration with an error. A new test
# joins its folder's batches by itself; one that repeats a name of another
# test's unnamed namespace fails to compile in its batch ("redefinition of
# ..."): rename the helper or mark the test ALONE.
find_package(GTest QUIET)

set(CORVELLE_GTEST_BATCH_SIZE 8 CACHE STRING "Engine test sources compiled as one unit")
set(CORVELLE_QTTEST_BATCH_SIZE 6 CACHE STRING "Window test sources compiled as one unit")

# Tests carry line tables, not the full debug information (it halves the
# compile time of a batch): a failing test still shows where it failed, in
# gdb and in a backtrace, and the program and its libraries keep the full
# information for stepping through them. -DCORVELLE_TEST_DEBUG_FLAGS=-g gives
# the tests' own variables to the debugger too.
set(CORVELLE_TEST_DEBUG_FLAGS "-g1" CACHE STRING "Debug-information flags of the test sources")

function(_corvelle_test_compile_options target)
  if(CMAKE_BUILD_TYPE MATCHES "Deb" AND CORVELLE_TEST_DEBUG_FLAGS)
    target_compile_options(${target} PRIVATE ${CORVELLE_TEST_DEBUG_FLAGS})
  endif()
  # A batch includes its sources, and GCC takes an included file for a header:
  # a lambda that captures a type of the test's unnamed namespace is not the
  # header fault this warning is for.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(corvelle_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CORVELLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                           UNITY_BUILD_BATCH_SIZE ${CORVELLE_GTEST_BATCH_SIZE})
  _corvelle_test_compile_options(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60)
endfunction()

# The group a window test's program belongs to: the top folder under tests/.
function(_corvelle_qttest_group out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" group "${rel}")
  set(${out} ${group} PARENT_SCOPE)
endfunction()

function(corvelle_add_qttest name)
  cmake_parse_arguments(T "GL;PROCESS;ALONE" "RUNTIME_DIRECTORY"
                        "SOURCES;LIBS;INCLUDES;DEFINES;DEPENDS" ${ARGN})
  _corvelle_qttest_group(group)
  set(program ${group}_window_test_program)
  set(main_source "")
  set(helpers "")
  foreach(source ${T_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT main_source AND path MATCHES "\\.cpp$")
      set(main_source ${path})
    else()
      list(APPEND helpers ${path})
    endif()
  endforeach()
  if(T_RUNTIME_DIRECTORY)
    set(directory ${T_RUNTIME_DIRECTORY})
  else()
    set(directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()

  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_GROUPS ${group})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_NAMES ${name})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_MAINS ${main_source})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_ALONE ${T_ALONE})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_HELPERS ${helpers})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_LIBS ${T_LIBS})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_INCLUDES ${T_INCLUDES})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_DEFINES ${T_DEFINES})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_DEPENDS ${T_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY CORVELLE_QTTEST_${group}_LINKS ${directory}/${name})

  # "cmake --build . --target <test>" still builds what the test runs.
  add_custom_target(${name} ALL)
  add_dependencies(${name} ${program})

  add_test(NAME ${name} COMMAND ${directory}/${name})
  if(T_GL)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_PROCESS)
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 60)
  endif()
endfunction()

# Writes one batch of window tests and adds it to the caller's list "batches".
function(_corvelle_write_batch text)
  list(LENGTH batches number)
  set(batch ${generated}/batch_${number}.cpp)
  file(CONFIGURE OUTPUT ${batch} CONTENT
       "// Generated by CorvelleTesting.cmake: window tests compiled as one unit.\n${text}")
  set(batches ${batches} ${batch} PARENT_SCOPE)
endfunction()

# Makes the programs of the window tests: called once, after every test folder.
function(corvelle_add_qttest_programs)
  get_property(groups GLOBAL PROPERTY CORVELLE_QTTEST_GROUPS)
  list(REMOVE_DUPLICATES groups)
  foreach(group ${groups})
    _corvelle_add_qttest_program(${group})
  endforeach()
endfunction()

function(_corvelle_add_qttest_program group)
  set(program ${group}_window_test_program)
  foreach(part NAMES MAINS ALONE HELPERS LIBS INCLUDES DEFINES DEPENDS LINKS)
    get_property(${part} GLOBAL PROPERTY CORVELLE_QTTEST_${group}_${part})
  endforeach()
  foreach(part HELPERS LIBS INCLUDES DEFINES DEPENDS)
    if(${part})
      list(REMOVE_DUPLICATES ${part})
    endif()
  endforeach()

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${program})
  list(LENGTH NAMES count)
  math(EXPR last "${count} - 1")
  set(batches "")
  set(batch_text "")
  set(declarations "")
  set(entries "")
  set(in_batch 0)
  foreach(index RANGE ${last})
    list(GET NAMES ${index} name)
    list(GET MAINS ${index} source)
    list(GET ALONE ${index} alone)
    string(MAKE_C_IDENTIFIER "corvelle_test_main_${name}" function)
    set(text "#define main ${function}\n#include \"${source}\"\n#undef main\n")
    string(APPEND declarations "int ${function}(int argc, char** argv);\n")
    string(APPEND entries "    {\"${name}\", &${function}},\n")
    if(alone)
      _corvelle_write_batch("${text}")
    else()
      string(APPEND batch_text "${text}")
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL CORVELLE_QTTEST_BATCH_SIZE)
        _corvelle_write_batch("${batch_text}")
        set(batch_text "")
        set(in_batch 0)
      endif()
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _corvelle_write_batch("${batch_text}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/window_tests_main.cpp.in ${generated}/main.cpp @ONLY)

  # The tests' own files are listed for the moc and the depfiles only: the
  # batches compile them.
  set_source_files_properties(${MAINS} PROPERTIES HEADER_FILE_ONLY ON)
  add_executable(${program} ${generated}/main.cpp ${batches} ${MAINS} ${HELPERS})
  list(GET batches 0 first_batch)
  set_target_properties(${program} PROPERTIES AUTOMOC ON CORVELLE_MOC_PARTNER ${first_batch})
  target_link_libraries(${program} PRIVATE ${LIBS} Qt6::Test Qt6::Widgets)
  target_include_directories(${program} PRIVATE ${INCLUDES})
  target_compile_definitions(${program} PRIVATE ${DEFINES}
    CORVELLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    CORVELLE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  _corvelle_test_compile_options(${program})
  if(DEPENDS)
    add_dependencies(${program} ${DEPENDS})
  endif()
  foreach(link ${LINKS})
    get_filename_component(folder ${link} DIRECTORY)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -E remove -f ${link}
      COMMAND ${CMAKE_COMMAND} -E create_hardlink $<TARGET_FILE:${program}> ${link})
  endforeach()
endfunction()
