# dorvesta_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI] [LABELS l] [TIMEOUT seconds])
# Makes one GoogleTest executable and registers its tests with ctest twice: under C.UTF-8 (label
# "C") and under Russian regional settings, ru_RU.UTF-8 with its decimal comma (label "ru_RU",
# names ending in ".ru_RU"). The Russian locale is generated into the build tree (see below),
# so no system-wide locale is needed.
# GUI tests run on the offscreen platform so that local runs and CI match.
include(GoogleTest)

# ru_RU.UTF-8 under a private LOCPATH: localedef needs no root there. Debian's `locales` package
# provides the sources. The test main refuses to run the Russian pass when the locale is missing,
# so a missing locale fails loudly instead of passing under the C locale.
set(DORVESTA_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
if(NOT EXISTS ${DORVESTA_LOCALE_DIR}/ru_RU.UTF-8/LC_NUMERIC)
  find_program(DORVESTA_LOCALEDEF localedef)
  if(DORVESTA_LOCALEDEF)
    file(MAKE_DIRECTORY ${DORVESTA_LOCALE_DIR})
    execute_process(COMMAND ${DORVESTA_LOCALEDEF} -i ru_RU -f UTF-8 ${DORVESTA_LOCALE_DIR}/ru_RU.UTF-8
                    RESULT_VARIABLE localedef_result OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT EXISTS ${DORVESTA_LOCALE_DIR}/ru_RU.UTF-8/LC_NUMERIC)
    message(WARNING "ru_RU.UTF-8 could not be generated (install the Debian package locales): "
                    "the tests under the Russian locale will fail")
  endif()
endif()

# The test main: sets the C library's locale from the environment as the program does, then runs
# GoogleTest.
add_library(dorvesta_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/common/TestMain.cpp)
target_link_libraries(dorvesta_test_main PUBLIC GTest::gtest dorvesta_platform)
target_compile_definitions(dorvesta_test_main PRIVATE DORVESTA_LOCALE_DIR="${DORVESTA_LOCALE_DIR}")

function(dorvesta_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} dorvesta_test_main GTest::gtest)
  target_compile_definitions(${T_NAME} PRIVATE
    DORVESTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DORVESTA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  # The test main turns DORVESTA_TEST_LOCALE into LANG, LC_ALL and LOCPATH, and puts every test
  # on the offscreen platform (GUI or not: harmless where no window is made).
  foreach(locale C.UTF-8 ru_RU.UTF-8)
    string(REGEX REPLACE "\\..*" "" label ${locale})
    set(suffix "")
    if(NOT label STREQUAL "C")
      set(suffix ".${label}")
    endif()
    set(labels ${label} ${T_LABELS})
    string(REPLACE ";" "\\;" labels "${labels}")
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "${suffix}"
                         PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}" ENVIRONMENT "DORVESTA_TEST_LOCALE=${locale}")
  endforeach()
endfunction()
