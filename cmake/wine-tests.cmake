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
target_include_directories(orvex-windows-tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(orvex-windows-tests fixtures demo spanned orvex-uninstall)

add_test(NAME windows.harness.start
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh start ${ORVEX_WINE_PREFIX} ${ORVEX_HARNESS_STATE})
add_test(NAME windows.harness.stop
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh stop ${ORVEX_WINE_PREFIX} ${ORVEX_HARNESS_STATE})
set_tests_properties(windows.harness.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(windows.harness.stop PROPERTIES FIXTURES_CLEANUP wine)

gtest_add_tests(TARGET orvex-windows-tests TEST_PREFIX "windows." TEST_LIST ORVEX_WINE_CASES)
# A case whose filter no longer matches a test (a stale test list) must not
# pass by running nothing.
set_tests_properties(${ORVEX_WINE_CASES} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
                     FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from")
# The disk-full test writes to drive T:, a small tmpfs mounted for it.
set(ORVEX_DISK_FULL_DIR ${CMAKE_BINARY_DIR}/disk-full)
add_test(NAME windows.disk-full.mount
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/tmpfs-drive.sh mount ${ORVEX_WINE_PREFIX} ${ORVEX_DISK_FULL_DIR})
add_test(NAME windows.disk-full.unmount
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/tmpfs-drive.sh unmount ${ORVEX_WINE_PREFIX} ${ORVEX_DISK_FULL_DIR})
set_tests_properties(windows.disk-full.mount PROPERTIES FIXTURES_SETUP disk-full FIXTURES_REQUIRED wine)
set_tests_properties(windows.disk-full.unmount PROPERTIES FIXTURES_CLEANUP disk-full FIXTURES_REQUIRED wine)
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.DiskFull\\.")
    set_tests_properties(${case} PROPERTIES FIXTURES_REQUIRED "wine;disk-full")
  endif()
endforeach()

# Tests that record restart requests (the prefix's pending file operations,
# WININIT.INI) and put them back afterwards run one at a time.
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.(RestartReplace|LockedDestination|Uninstaller)\\.")
    set_tests_properties(${case} PROPERTIES RESOURCE_LOCK restart-requests)
  endif()
endforeach()

# Tests that open windows of the main class, or run a setup that does, run
# one at a time: the single-instance query would find the other's window
# (and a setup started twice from one file ends as a second instance).
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.(RunSetup|Wizard|UiDriver)\\.")
    set_tests_properties(${case} PROPERTIES RESOURCE_LOCK main-window)
  endif()
endforeach()

# Tests that make shortcuts in the prefix's shell folders and write the
# uninstall entries of their products (the demo's wizard walks too) run one
# at a time.
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.UninstallDemo\\.")
    set_tests_properties(${case} PROPERTIES RESOURCE_LOCK "main-window;shell-folders;restart-requests")
  elseif(case MATCHES "^windows\\.(UninstallChain|BuiltSetup)\\.")
    set_tests_properties(${case} PROPERTIES RESOURCE_LOCK shell-folders)
  elseif(case MATCHES "^windows\\.Wizard\\.")
    set_tests_properties(${case} PROPERTIES RESOURCE_LOCK "main-window;shell-folders")
  endif()
endforeach()

# The probe runs parts of the engine in a process of its own.
file(GLOB ORVEX_PROBE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/probe/*.cpp)
add_executable(orvex-probe ${ORVEX_PROBE_SOURCES})
target_link_libraries(orvex-probe PRIVATE orvex_engine)
target_link_options(orvex-probe PRIVATE -static)
add_dependencies(orvex-windows-tests orvex-probe)

# The UI driver that end-to-end scenarios script, and the stand-in wizard
# its own tests drive.
add_executable(orvex-uidriver tests/uidriver/uidriver.cpp tests/uidriver/windows.cpp
                              tests/uidriver/shot.cpp)
target_include_directories(orvex-uidriver PRIVATE ${ORVEX_ZLIB_INCLUDE})
target_compile_options(orvex-uidriver PRIVATE -O2 -Wall -Wextra)
target_compile_definitions(orvex-uidriver PRIVATE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501)
target_link_libraries(orvex-uidriver PRIVATE ${ORVEX_ZLIB_STATIC} user32 gdi32 kernel32)
target_link_options(orvex-uidriver PRIVATE -static)
add_executable(orvex-uidriver-target WIN32 tests/uidriver/driver_target.cpp
                                           tests/uidriver/driver_target.rc)
target_compile_options(orvex-uidriver-target PRIVATE -O2 -Wall)
target_link_options(orvex-uidriver-target PRIVATE -static -mwindows)
add_dependencies(orvex-windows-tests orvex-uidriver orvex-uidriver-target)

# DLLs with chosen file versions and languages for the existing-file tests.
set(ORVEX_TEST_DATA ${CMAKE_BINARY_DIR}/testdata)
function(orvex_version_dll name major minor build revision language)
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/tests/windows/data/version_dll.c
                             ${PROJECT_SOURCE_DIR}/tests/windows/data/version_dll.rc)
  target_compile_definitions(${name} PRIVATE VER_MAJOR=${major} VER_MINOR=${minor}
                             VER_BUILD=${build} VER_REVISION=${revision} VER_LANGUAGE=${language})
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${ORVEX_TEST_DATA})
  target_link_options(${name} PRIVATE -static)
  add_dependencies(orvex-windows-tests ${name})
endfunction()
orvex_version_dll(version-1.2.0.7 1 2 0 7 0x0409)
orvex_version_dll(version-1.2.0.9 1 2 0 9 0x0409)
orvex_version_dll(version-2.0.0.0 2 0 0 0 0x0409)
orvex_version_dll(language-0409 1 0 0 0 0x0409)
target_compile_definitions(orvex-windows-tests PRIVATE ORVEX_TEST_DATA="${ORVEX_TEST_DATA}")

# A small Windows Installer package for the msiexec test, made with wixl.
find_program(ORVEX_WIXL wixl REQUIRED)
set(ORVEX_MSI_SOURCE ${PROJECT_SOURCE_DIR}/tests/windows/data)
add_custom_command(OUTPUT ${ORVEX_TEST_DATA}/probe.msi
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_TEST_DATA}
  COMMAND ${ORVEX_WIXL} -o ${ORVEX_TEST_DATA}/probe.msi ${ORVEX_MSI_SOURCE}/probe.wxs
  WORKING_DIRECTORY ${ORVEX_MSI_SOURCE}
  DEPENDS ${ORVEX_MSI_SOURCE}/probe.wxs ${ORVEX_MSI_SOURCE}/marker.txt
  COMMENT "Building probe.msi with wixl")
add_custom_target(probe-msi DEPENDS ${ORVEX_TEST_DATA}/probe.msi)
add_dependencies(orvex-windows-tests probe-msi)
