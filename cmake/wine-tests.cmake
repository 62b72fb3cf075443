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

# Test packages made natively by the writer around the engine just built.
set(ORVEX_TEST_PACKAGES ${CMAKE_BINARY_DIR}/test-packages)
add_custom_command(OUTPUT ${ORVEX_TEST_PACKAGES}/stamp
  COMMAND ${ORVEX_TEST_PACKAGE_TOOL} $<TARGET_FILE:orvex-stub> ${ORVEX_TEST_PACKAGES}
  COMMAND ${CMAKE_COMMAND} -E touch ${ORVEX_TEST_PACKAGES}/stamp
  DEPENDS orvex-stub ${ORVEX_TEST_PACKAGE_TOOL}
  COMMENT "Writing the test packages")
add_custom_target(test-packages ALL DEPENDS ${ORVEX_TEST_PACKAGES}/stamp)

file(GLOB ORVEX_WINDOWS_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/*.cpp)
add_executable(orvex-windows-tests ${ORVEX_WINDOWS_TESTS})
# The engine's inflate first; the screenshot checks take crc32 and
# uncompress from the whole zlib.
target_link_libraries(orvex-windows-tests PRIVATE orvex_engine zlib_inflate gtest_main
                                                  ${ORVEX_ZLIB_STATIC})
target_link_options(orvex-windows-tests PRIVATE -static)
target_compile_definitions(orvex-windows-tests PRIVATE
  ORVEX_TEST_PACKAGE_DIR="${ORVEX_TEST_PACKAGES}" ORVEX_STUB_PATH="$<TARGET_FILE:orvex-stub>"
  ORVEX_BIN_DIR="${CMAKE_BINARY_DIR}")
target_include_directories(orvex-windows-tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(orvex-windows-tests test-packages demo background spanned orvex-uninstall
                 entry-details user-scope all-users-shortcuts silent-progress native-product
                 all-languages language-dialog)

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
  if(case MATCHES "^windows\\.DiskFull\\.|^windows\\.SilentSetup\\.EachQuestion")
    set_tests_properties(${case} PROPERTIES FIXTURES_REQUIRED "wine;disk-full")
  endif()
endforeach()

# Tests that share a place of the prefix run one at a time, by the locks
# they take: restart-requests (the pending file operations, WININIT.INI and
# the RunOnce values, put back afterwards); main-window (the single-instance
# query would find another's window, and a setup started twice from one
# file ends as a second instance); shell-folders (the demo's shortcuts and uninstall
# entries); registration (components, fonts and shared counts, and the
# shared library and font the destination tests put in the system and
# Fonts folders, which one of them holds open);
# keyboard-focus (keys go to the focus of the program's active window,
# which a window of the private prefix, shown on the same display, can take
# away).
foreach(case IN LISTS ORVEX_WINE_CASES)
  set(locks "")
  if(case MATCHES "^windows\\.(RunSetup|SignedSetup|Wizard|UiDriver|UninstallDemo|PlantedFiles|InstallScope|LanguagePages|LanguageDialog)\\.|^windows\\.Relaunch\\.ASwapper")
    list(APPEND locks keyboard-focus)
  endif()
  if(case MATCHES "^windows\\.(RestartReplace|LockedDestination|Uninstaller|UninstallDemo|PlantedFiles|ProgramsEntry|InstallScope|Components)\\.|^windows\\.ComponentsSetup\\.AComponentInUse|^windows\\.Relaunch\\.(ASwapper|AfterTheRestart)|^windows\\.SilentSetup\\.EachQuestion")
    list(APPEND locks restart-requests)
  endif()
  if(case MATCHES "^windows\\.(RunSetup|SignedSetup|Wizard|UiDriver|BackgroundWindow|UninstallDemo|PlantedFiles|InstallScope|LanguagePages|LanguageDialog)\\.|^windows\\.Relaunch\\.ASwapper|^windows\\.SilentSetup\\.Progress")
    list(APPEND locks main-window)
  endif()
  if(case MATCHES "^windows\\.(FinishInstallation|BuiltSetup|Wizard|Uninstaller|UninstallDemo|ProgramsEntry|InstallScope)\\.")
    list(APPEND locks shell-folders)
  endif()
  if(case MATCHES "^windows\\.(Components|ComponentsSetup|Destinations|Fonts|IntegrationCalls|Uninstaller|UninstallDemo|PlantedFiles)\\.|^windows\\.BuiltSetup\\.DemoInstalls|^windows\\.Wizard\\.TheDemoInstalls")
    list(APPEND locks registration)
  endif()
  if(locks)
    set_tests_properties(${case} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
  # They compare the whole of drive C and the registry: no other test runs
  # meanwhile.
  if(case MATCHES "^windows\\.(UninstallDemo\\.|InstallScope\\.APerUser)")
    set_tests_properties(${case} PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()

# Each case of a language's pages runs in the locale its name gives
# (LanguagePages.ja_JP: ja_JP.UTF-8), which sets the ANSI code page and the
# user's language of its Wine processes.
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.LanguagePages\\.(.+)$")
    set_tests_properties(${case} PROPERTIES ENVIRONMENT "LC_ALL=${CMAKE_MATCH_1}.UTF-8")
  endif()
endforeach()

# Runs that restart Windows, or start a setup from a CD-ROM drive, run in
# a private copy of the prefix (scripts/private-prefix.sh), all in one
# test program: under Wine a restart carries out the prefix's pending file
# operations and RunOnce commands, which belong to the other tests here.
file(GLOB ORVEX_PRIVATE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/private/*.cpp)
set(ORVEX_TEST_SUPPORT test_support driver_support install_support json_reader)
list(TRANSFORM ORVEX_TEST_SUPPORT PREPEND ${PROJECT_SOURCE_DIR}/tests/windows/)
list(TRANSFORM ORVEX_TEST_SUPPORT APPEND .cpp)
add_executable(orvex-private-tests ${ORVEX_PRIVATE_TESTS} ${ORVEX_TEST_SUPPORT})
target_include_directories(orvex-private-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows)
target_link_libraries(orvex-private-tests PRIVATE orvex_engine gtest_main)
target_link_options(orvex-private-tests PRIVATE -static)
target_compile_definitions(orvex-private-tests PRIVATE
  ORVEX_TEST_PACKAGE_DIR="${ORVEX_TEST_PACKAGES}" ORVEX_STUB_PATH="$<TARGET_FILE:orvex-stub>"
  ORVEX_BIN_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(orvex-private-tests test-packages short-wizard resume-wizard orvex-probe orvex-uidriver)
add_test(NAME windows.private-prefix
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/private-prefix.sh ${ORVEX_WINE_PREFIX}
                 ${ORVEX_HARNESS_STATE} private $<TARGET_FILE:orvex-private-tests>)
set_tests_properties(windows.private-prefix PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
                     RESOURCE_LOCK keyboard-focus
                     FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from")

# Painting for 256-colour displays runs on a second display of 8 bits per
# pixel, with a prefix and wineserver of its own.
set(ORVEX_PALETTE_PREFIX ${CMAKE_BINARY_DIR}/wine-palette)
set(ORVEX_PALETTE_STATE ${CMAKE_BINARY_DIR}/harness-palette)
add_test(NAME windows.palette-display.start
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh start ${ORVEX_PALETTE_PREFIX} ${ORVEX_PALETTE_STATE} 8)
add_test(NAME windows.palette-display.stop
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh stop ${ORVEX_PALETTE_PREFIX} ${ORVEX_PALETTE_STATE})
set_tests_properties(windows.palette-display.start PROPERTIES FIXTURES_SETUP palette-display)
set_tests_properties(windows.palette-display.stop PROPERTIES FIXTURES_CLEANUP palette-display)
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.BackgroundWindow\\..*PaletteDisplay")
    set_tests_properties(${case} PROPERTIES FIXTURES_REQUIRED palette-display
                         ENVIRONMENT "ORVEX_WINE_PREFIX=${ORVEX_PALETTE_PREFIX};ORVEX_HARNESS_STATE=${ORVEX_PALETTE_STATE}")
  endif()
endforeach()

# The wizard at high DPI runs on a display of 2048 x 1536 (a laptop's or a
# dense screen's size) with a prefix and wineserver of its own: the DPI is
# a setting of the prefix that each program reads at its start, which the
# tests change one at a time.
set(ORVEX_DPI_PREFIX ${CMAKE_BINARY_DIR}/wine-dpi)
set(ORVEX_DPI_STATE ${CMAKE_BINARY_DIR}/harness-dpi)
add_test(NAME windows.dpi-display.start
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh start ${ORVEX_DPI_PREFIX} ${ORVEX_DPI_STATE} 24 2048x1536)
add_test(NAME windows.dpi-display.stop
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-harness.sh stop ${ORVEX_DPI_PREFIX} ${ORVEX_DPI_STATE})
set_tests_properties(windows.dpi-display.start PROPERTIES FIXTURES_SETUP dpi-display)
set_tests_properties(windows.dpi-display.stop PROPERTIES FIXTURES_CLEANUP dpi-display)
foreach(case IN LISTS ORVEX_WINE_CASES)
  if(case MATCHES "^windows\\.HighDpi\\.")
    set_tests_properties(${case} PROPERTIES FIXTURES_REQUIRED dpi-display RESOURCE_LOCK dpi-display
                         ENVIRONMENT "ORVEX_WINE_PREFIX=${ORVEX_DPI_PREFIX};ORVEX_HARNESS_STATE=${ORVEX_DPI_STATE};ORVEX_DPI_DISPLAY=1")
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
                              tests/uidriver/shot.cpp tests/uidriver/fit.cpp
                              src/base/safe_loading.cpp)
target_include_directories(orvex-uidriver PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src
                                                  ${ORVEX_ZLIB_INCLUDE})
target_compile_options(orvex-uidriver PRIVATE -O2 -Wall -Wextra ${ORVEX_HARDENING_FLAGS})
target_compile_definitions(orvex-uidriver PRIVATE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501)
target_link_libraries(orvex-uidriver PRIVATE ${ORVEX_ZLIB_STATIC} user32 gdi32 kernel32)
target_link_options(orvex-uidriver PRIVATE -static ${ORVEX_HARDENING_LINK_FLAGS})
# Its layout probe, which Windows loads into the wizard's process with the
# driver's hook (check-layout).
add_library(orvex-uidriver-layout SHARED tests/uidriver/layout_probe.cpp)
set_target_properties(orvex-uidriver-layout PROPERTIES PREFIX "")
target_compile_options(orvex-uidriver-layout PRIVATE -O2 -Wall -Wextra)
target_compile_definitions(orvex-uidriver-layout PRIVATE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501)
target_link_libraries(orvex-uidriver-layout PRIVATE user32 gdi32 kernel32)
target_link_options(orvex-uidriver-layout PRIVATE -static -s)
add_dependencies(orvex-uidriver orvex-uidriver-layout)
add_executable(orvex-uidriver-target WIN32 tests/uidriver/driver_target.cpp
                                           tests/uidriver/driver_target.rc src/base/safe_loading.cpp)
target_include_directories(orvex-uidriver-target PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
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

# Libraries and programs planted under system names beside a setup: each
# leaves NAME.loaded or NAME.ran beside itself when it runs.
set(ORVEX_MARKERS ${ORVEX_TEST_DATA}/markers)
foreach(name uxtheme riched20 riched32 msimg32 usp10 comctl32 oleaut32)
  add_library(marker-${name} SHARED ${PROJECT_SOURCE_DIR}/tests/windows/data/marker_dll.c)
  set_target_properties(marker-${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${ORVEX_MARKERS}
                        ARCHIVE_OUTPUT_DIRECTORY ${ORVEX_MARKERS}/lib)
  target_link_options(marker-${name} PRIVATE -static -s)
  add_dependencies(orvex-windows-tests marker-${name})
endforeach()
foreach(name msiexec regedit regtlib regsvr32 rundll32)
  add_executable(marker-${name} WIN32 ${PROJECT_SOURCE_DIR}/tests/windows/data/marker_program.c)
  set_target_properties(marker-${name} PROPERTIES OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${ORVEX_MARKERS})
  target_link_options(marker-${name} PRIVATE -static -s -mwindows)
  add_dependencies(orvex-windows-tests marker-${name})
endforeach()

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

# Components for the registration tests: a self-registering DLL (and one
# that faults inside its registration), a type library made with widl, a
# registry script, and a setup that installs them with a font.
function(orvex_register_dll name)
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/tests/windows/data/register_dll.c)
  target_compile_definitions(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${ORVEX_TEST_DATA})
  # Registration functions are found by their plain names.
  target_link_options(${name} PRIVATE -static -Wl,--kill-at)
  add_dependencies(orvex-windows-tests ${name})
endfunction()
orvex_register_dll(register-dll)
orvex_register_dll(register-crash CRASH_IN_REGISTRATION)
find_program(ORVEX_WIDL i686-w64-mingw32-widl REQUIRED)
set(ORVEX_FONT_DIR /usr/share/fonts/truetype/dejavu)
add_custom_command(OUTPUT ${ORVEX_TEST_DATA}/registration.tlb ${ORVEX_TEST_DATA}/registration.reg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_TEST_DATA}
  COMMAND ${ORVEX_WIDL} -t -o ${ORVEX_TEST_DATA}/registration.tlb ${ORVEX_MSI_SOURCE}/registration.idl
  COMMAND ${CMAKE_COMMAND} -E copy ${ORVEX_MSI_SOURCE}/registration.reg ${ORVEX_TEST_DATA}/
  DEPENDS ${ORVEX_MSI_SOURCE}/registration.idl ${ORVEX_MSI_SOURCE}/registration.reg
  COMMENT "Building the test type library with widl")
add_custom_target(registration-data DEPENDS ${ORVEX_TEST_DATA}/registration.tlb)
add_dependencies(orvex-windows-tests registration-data)
target_compile_definitions(orvex-windows-tests PRIVATE ORVEX_FONT_DIR="${ORVEX_FONT_DIR}")

set(ORVEX_COMPONENTS_DIR ${CMAKE_BINARY_DIR}/components)
add_custom_command(OUTPUT ${ORVEX_COMPONENTS_DIR}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVEX_COMPONENTS_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_COMPONENTS_DIR}/payload
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tests/projects/components.toml ${ORVEX_COMPONENTS_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:register-dll> ${ORVEX_TEST_DATA}/registration.tlb
          ${ORVEX_TEST_DATA}/registration.reg ${ORVEX_FONT_DIR}/DejaVuSerif.ttf ${ORVEX_COMPONENTS_DIR}/payload/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:register-dll> ${ORVEX_COMPONENTS_DIR}/payload/orvex-shared-component.dll
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:register-dll> ${ORVEX_COMPONENTS_DIR}/payload/register-kept.dll
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_COMPONENTS_DIR}/components.toml --stub $<TARGET_FILE:orvex-stub> --quiet
  DEPENDS orvex-stub register-dll registration-data ${ORVEX_BUILD_TOOL}
          ${PROJECT_SOURCE_DIR}/tests/projects/components.toml
  COMMENT "Building the components setup with orvex-build")
add_custom_target(components-setup ALL DEPENDS ${ORVEX_COMPONENTS_DIR}/setup.exe)
add_dependencies(orvex-windows-tests components-setup)

# A program that tests plant where a command must not find it; it leaves
# C:\orvex-planted.txt when it runs.
add_executable(planted-program WIN32 ${PROJECT_SOURCE_DIR}/tests/windows/data/planted_program.c)
set_target_properties(planted-program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVEX_TEST_DATA})
target_link_options(planted-program PRIVATE -static)
add_dependencies(orvex-windows-tests planted-program)

# A 64-bit product installed and removed in a 64-bit prefix of the build
# tree (scripts/win64-prefix.sh), with the driver on the harness's display.
file(GLOB ORVEX_WIN64_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/win64/*.cpp)
add_executable(orvex-win64-tests ${ORVEX_WIN64_TESTS} ${ORVEX_TEST_SUPPORT})
target_include_directories(orvex-win64-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows)
target_link_libraries(orvex-win64-tests PRIVATE orvex_engine gtest_main)
target_link_options(orvex-win64-tests PRIVATE -static)
target_compile_definitions(orvex-win64-tests PRIVATE
  ORVEX_TEST_PACKAGE_DIR="${ORVEX_TEST_PACKAGES}" ORVEX_STUB_PATH="$<TARGET_FILE:orvex-stub>"
  ORVEX_BIN_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(orvex-win64-tests native-product orvex-uidriver)
add_test(NAME windows.win64-prefix
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/win64-prefix.sh ${CMAKE_BINARY_DIR}/wine64
                 ${ORVEX_HARNESS_STATE} $<TARGET_FILE:orvex-win64-tests>)
set_tests_properties(windows.win64-prefix PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
                     RESOURCE_LOCK keyboard-focus
                     FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from")
