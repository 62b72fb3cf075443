# Windows tests run under Wine in a prefix of the build tree, with a
include(GoogleTest)
# persistent wineserver and an Xvfb display that fixtures start and stop.
set(ORVEX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(ORVEX_HARNESS_STATE ${CMAKE_BINARY_DIR}/harness)
configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Fixture packages made natively by the writer around the engine just built.
set(ORVEX_FIXTURES ${CMAKE_BINARY_DIR}/fixtures)
add_custom_command(OUTPUT ${ORVEX_FIXTURES}/stamp
  COMMAND ${ORVEX_FIXTURE_TOOL} $<TARGET_FILE:orvex-stub> ${ORVEX_FIXTURES}
  COMMAND ${CMAKE_COMMAND} -E touch ${ORVEX_FIXTURES}/stamp
  DEPENDS orvex-stub ${ORVEX_FIXTURE_TOOL}
  COMMENT "Writing fixture packages")
add_custom_target(fixtures ALL DEPENDS ${ORVEX_FIXTURES}/stamp)

file(GLOB ORVEX_WINDOWS_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/*.cpp)
add_executable(orvex-windows-tests ${ORVEX_WINDOWS_TESTS})
target_link_libraries(orvex-windows-tests PRIVATE orvex_engine gtest_main)
target_link_options(orvex-windows-tests PRIVATE -static)
target_compile_definitions(orvex-windows-tests PRIVATE
  ORVEX_FIXTURE_DIR="${ORVEX_FIXTURES}" ORVEX_STUB_PATH="$<TARGET_FILE:orvex-stub>"
  ORVEX_BIN_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(orvex-windows-tests fixtures demo)

add_test(NAME windows.harness.start
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh start ${ORVEX_WINE_PREFIX} ${ORVEX_HARNESS_STATE})
add_test(NAME windows.harness.stop
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh stop ${ORVEX_WINE_PREFIX} ${ORVEX_HARNESS_STATE})
set_tests_properties(windows.harness.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(windows.harness.stop PROPERTIES FIXTURES_CLEANUP wine)

gtest_add_tests(TARGET orvex-windows-tests TEST_PREFIX "windows." TEST_LIST ORVEX_WINE_CASES)
set_tests_properties(${ORVEX_WINE_CASES} PROPERTIES FIXTURES_REQUIRED wine
                                                    TIMEOUT 120)

# The probe runs parts of the engine in a process of its own.
file(GLOB ORVEX_PROBE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/probe/*.cpp)
add_executable(orvex-probe ${ORVEX_PROBE_SOURCES})
target_link_libraries(orvex-probe PRIVATE orvex_engine)
target_link_options(orvex-probe PRIVATE -static)
add_dependencies(orvex-windows-tests orvex-probe)
