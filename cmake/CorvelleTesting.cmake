# Helpers shared by every test folder.
#
#   corvelle_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
#     an engine test (GoogleTest), runs without a display.
#   corvelle_add_qttest(NAME SOURCES a.cpp LIBS ... [GL] [PROCESS])
#     a window test (QtTest); runs on the offscreen platform, or on xcb under
#     the Xvfb server that scripts/test.sh starts when GL is given. PROCESS
#     marks a test that starts the real program: it gets a longer time-out.
#
# Time-outs are short so that a hung test fails in a minute, not an hour:
# 60 s for a test, 120 s for one that starts processes.
find_package(GTest QUIET)

function(corvelle_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CORVELLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60)
endfunction()

function(corvelle_add_qttest name)
  cmake_parse_arguments(T "GL;PROCESS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE
    CORVELLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    CORVELLE_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name})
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
