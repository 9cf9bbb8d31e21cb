# kelvo_library(<target> [APP] SOURCES ... [DEPS ...]): one static library of
# ours, include root libs/, our warning set. APP, for the targets under apps/
# only, adds the include root apps/: a library under libs/ that reached into
# the desktop would not build.
# kelvo_tests(<target> SOURCES ... DEPS ... [LONG <filter> <seconds>]): one
# GoogleTest binary registered with ctest, test names discovered from the
# binary, each test limited to kelvo_test_timeout seconds; with LONG, the
# tests the GoogleTest filter names to <seconds> instead.
# kelvo_compile_failure(<name> <source> <message> [APP] [INCLUDES <dir> ...]):
# a ctest that passes only when compiling <source> (includes rooted at libs/,
# at apps/ with APP, and at each further folder given) fails with <message>,
# for mistakes our declarations must refuse at build time.

function(kelvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(KELVO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
    # g++ 12, optimising, flags its own std::string and std::variant
    # internals (restrict, maybe-uninitialized) on correct code; they stay
    # warnings there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-error=restrict -Wno-error=maybe-uninitialized>)
    endif()
  endif()
endfunction()

function(kelvo_library target)
  cmake_parse_arguments(ARG "APP" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/libs")
  if(ARG_APP)
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/apps")
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  kelvo_warnings(${target})
endfunction()

# Generous beside any test's run on a loaded machine, so a test that hangs
# fails within minutes instead of holding the suite.
set(kelvo_test_timeout 300)

function(kelvo_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LONG" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    KELVO_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  kelvo_warnings(${target})
  if(NOT ARG_LONG)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${kelvo_test_timeout})
    return()
  endif()
  list(GET ARG_LONG 0 long_filter)
  list(GET ARG_LONG 1 long_timeout)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${long_filter}"
    TEST_LIST ${target}_usual PROPERTIES TIMEOUT ${kelvo_test_timeout})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${long_filter}"
    TEST_LIST ${target}_long PROPERTIES TIMEOUT ${long_timeout})
endfunction()

function(kelvo_compile_failure name source message)
  cmake_parse_arguments(ARG "APP" "" "INCLUDES" ${ARGN})
  set(roots -I${PROJECT_SOURCE_DIR}/libs)
  if(ARG_APP)
    list(APPEND roots -I${PROJECT_SOURCE_DIR}/apps)
  endif()
  list(TRANSFORM ARG_INCLUDES PREPEND "-I")
  # The standard as this compiler spells it, and the options every target
  # gets (a fuzz build's clang settings).
  get_directory_property(options COMPILE_OPTIONS)
  add_test(NAME ${name}
    COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX23_STANDARD_COMPILE_OPTION} ${options} -fsyntax-only
      ${roots} ${ARG_INCLUDES} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${message}"
    TIMEOUT ${kelvo_test_timeout})
endfunction()
