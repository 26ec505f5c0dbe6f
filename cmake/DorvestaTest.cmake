# dorvesta_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI] [LABELS l])
# Makes one GoogleTest executable and registers its tests with ctest.
# GUI tests run on the offscreen platform so that local runs and CI match.
include(GoogleTest)
function(dorvesta_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    DORVESTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DORVESTA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set(props TIMEOUT 300)
  if(T_GUI)
    list(APPEND props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
