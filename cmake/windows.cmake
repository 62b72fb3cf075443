# Windows build: the engine orvex-stub.exe, the Windows tests and the probe,
# run under Wine by ctest.
include(cmake/bzip2.cmake)
include(cmake/zlib.cmake)
include(cmake/manifest.cmake)
include(cmake/lzma.cmake)
add_library(lzma_decode STATIC ${ORVEX_LZMA_SOURCES})
target_compile_options(lzma_decode PRIVATE ${ORVEX_LIBRARY_FLAGS})
target_include_directories(lzma_decode PUBLIC ${ORVEX_LZMA_INCLUDE})
# The whole zlib of libz-mingw-w64-dev, for the test programs that compress.
find_library(ORVEX_ZLIB_STATIC NAMES libz.a z REQUIRED)
find_path(ORVEX_ZLIB_INCLUDE zlib.h REQUIRED)
enable_language(RC)

# Functions in sections of their own for --gc-sections; data not: for PE,
# GCC puts a zero-initialised object given a section of its own into the
# file's .data (RunState alone would add 3 KB), and the engine has no unused
# data to collect.
# The programs that run with administrator rights (and the driver that starts
# them in the tests) check their stack frames' guard values (libssp, linked
# statically), and load at a random address with no executable data (the
# linker's default, said here so that it stays).
set(ORVEX_HARDENING_FLAGS -fstack-protector-strong)
# Subsystem and OS version 4.0 (the linker's default, said here so that it
# stays): every function the programs import exists on Windows 95 and NT 4,
# and the loaders of Windows 95, 98, Me and NT 4 refuse an image that asks
# for a later version (XP one that asks for 6.0). Later features are looked
# up at run time, and the manifest tells Vista and later what the programs
# support.
set(ORVEX_SUBSYSTEM_LINK_FLAGS -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0)
set(ORVEX_HARDENING_LINK_FLAGS -fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat
    ${ORVEX_SUBSYSTEM_LINK_FLAGS})
# Optimised for size beyond -Os (-Oz: the decoders' hot loops keep their
# -Os, ORVEX_LIBRARY_FLAGS), as one program at the link (-flto; in one
# partition for the engine and the uninstaller, whose code is then
# smallest), on the 4-byte
# stack alignment 32-bit Windows guarantees (no code of the programs needs
# more: no SSE, no over-aligned data).
set(ORVEX_ENGINE_FLAGS -Oz -flto -mpreferred-stack-boundary=2 -ffunction-sections -fno-exceptions
    -fno-rtti -fno-asynchronous-unwind-tables ${ORVEX_HARDENING_FLAGS} -Wall -Wextra
    -Wno-unused-parameter -Wno-cast-function-type)
set(ORVEX_SMALL_LINK_FLAGS -flto-partition=one -mpreferred-stack-boundary=2)
# Only libraries Windows loads from its system folder whatever the search
# order (its known libraries): the others (comctl32, version) are loaded at
# run time, after src/base/safe_loading.h has set where libraries come from,
# since what an imported library needs is looked for beside the program.
set(ORVEX_WIN_LIBS ole32 oleaut32 shell32 advapi32 user32 gdi32 kernel32)

add_library(orvex_engine STATIC ${ORVEX_PORTABLE_SOURCES} ${ORVEX_PLATFORM_SOURCES})
target_include_directories(orvex_engine PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
target_compile_options(orvex_engine PRIVATE ${ORVEX_ENGINE_FLAGS})
target_compile_definitions(orvex_engine PUBLIC WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501)
target_link_libraries(orvex_engine PUBLIC zlib_inflate bz2_static lzma_decode ${ORVEX_WIN_LIBS})
# The other programs on the engine's objects: their link-time pass on every core.
target_link_options(orvex_engine INTERFACE ${ORVEX_HARDENING_LINK_FLAGS} -flto=auto)

# The engine and the uninstaller come twice from the same objects: as the
# administrator's programs, and for per-user setups (orvex-stub-user.exe,
# orvex-uninstall-user.exe), whose manifest asks for the invoker's rights
# and differs in that alone (orvex_manifest, cmake/manifest.cmake).
add_library(orvex_stub_main OBJECT src/app/entry.cpp src/app/process_entry.cpp)
target_compile_options(orvex_stub_main PRIVATE ${ORVEX_ENGINE_FLAGS})
target_link_libraries(orvex_stub_main PRIVATE orvex_engine)
foreach(stub orvex-stub orvex-stub-user)
  add_executable(${stub} WIN32 $<TARGET_OBJECTS:orvex_stub_main> src/resources/orvex-stub.rc)
  target_link_libraries(${stub} PRIVATE orvex_engine)
  # Without the C runtime's start-up files (src/app/process_entry.cpp).
  # The objects' symbol tables leave out what the compiler's own code calls
  # (the guard's check, strnlen as a built-in), so without those files
  # nothing would need libssp and libmingwex before the link-time pass, and
  # ld 2.40 crashes when an archive is first needed after it: -u brings both
  # in before.
  target_link_options(${stub} PRIVATE -static -s -Wl,--gc-sections -mwindows
                      -nostartfiles -Wl,-e,_orvex_process_entry@0 -Wl,-u,___stack_chk_fail
                      -Wl,-u,_strnlen -Wl,-T,${PROJECT_SOURCE_DIR}/cmake/no-unwind-data.ld
                      ${ORVEX_SMALL_LINK_FLAGS})
  set_target_properties(${stub} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/no-unwind-data.ld)
endforeach()
# The map tells what each part of the engine costs (bench/stub_size.sh).
target_link_options(orvex-stub PRIVATE -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/orvex-stub.map)
set_source_files_properties(src/resources/orvex-stub.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/src/resources/orvex.ico")
orvex_manifest(orvex-stub src/resources/orvex-stub.rc orvex-stub.manifest Orvex.Setup "Orvex setup"
               requireAdministrator)
orvex_manifest(orvex-stub-user src/resources/orvex-stub.rc orvex-stub.manifest Orvex.Setup
               "Orvex setup" asInvoker)

# The uninstaller every package carries, on the engine's floor code.
add_library(orvex_uninstall_objects OBJECT ${ORVEX_UNINSTALLER_PORTABLE_SOURCES}
            ${ORVEX_UNINSTALLER_PLATFORM_SOURCES} ${ORVEX_UNINSTALLER_SHARED_SOURCES})
target_include_directories(orvex_uninstall_objects PRIVATE ${PROJECT_SOURCE_DIR}/include
                           ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
# Its zero-filled records belong in .bss: MinGW gives each one of its own
# data sections a file image of its size.
target_compile_options(orvex_uninstall_objects PRIVATE ${ORVEX_ENGINE_FLAGS} -fno-data-sections)
# The C library's own formatting (msvcrt), not MinGW's 20 KB replacement.
target_compile_definitions(orvex_uninstall_objects PRIVATE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501
                           __USE_MINGW_ANSI_STDIO=0)
foreach(uninstaller orvex-uninstall orvex-uninstall-user)
  add_executable(${uninstaller} WIN32 $<TARGET_OBJECTS:orvex_uninstall_objects>
                 uninstaller/orvex-uninstall.rc)
  target_link_libraries(${uninstaller} PRIVATE ole32 shell32 advapi32 user32 gdi32 kernel32)
  target_link_options(${uninstaller} PRIVATE -static -s -Wl,--gc-sections -mwindows
                      ${ORVEX_HARDENING_LINK_FLAGS} ${ORVEX_SMALL_LINK_FLAGS})
endforeach()
set_source_files_properties(uninstaller/orvex-uninstall.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/src/resources/orvex.ico")
orvex_manifest(orvex-uninstall uninstaller/orvex-uninstall.rc orvex-uninstall.manifest
               Orvex.Uninstall "Orvex uninstaller" requireAdministrator)
orvex_manifest(orvex-uninstall-user uninstaller/orvex-uninstall.rc orvex-uninstall.manifest
               Orvex.Uninstall "Orvex uninstaller" asInvoker)

include(cmake/builder-windows.cmake)

# The demo product and its setup, made by orvex-build from examples/demo.
add_executable(orvex-demo WIN32 examples/demo/src/orvex-demo.c examples/demo/src/orvex-demo.rc)
target_compile_options(orvex-demo PRIVATE -Os)
target_link_options(orvex-demo PRIVATE -static -s -mwindows)
# Its self-registering component; the registration functions are
# exported by their plain names.
add_library(orvex-demo-component SHARED examples/demo/src/orvex-demo-component.c)
set_target_properties(orvex-demo-component PROPERTIES PREFIX "")
target_compile_options(orvex-demo-component PRIVATE -Os)
target_link_options(orvex-demo-component PRIVATE -static -s -Wl,--kill-at)
# Its font, from Debian's fonts-dejavu-core.
set(ORVEX_DEMO_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
set(ORVEX_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
file(GLOB_RECURSE ORVEX_DEMO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/demo/*)
add_custom_command(OUTPUT ${ORVEX_DEMO_DIR}/setup.exe ${ORVEX_DEMO_DIR}/setup-de.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVEX_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/examples/demo ${ORVEX_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_DEMO_DIR}/payload/bin
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-demo> ${ORVEX_DEMO_DIR}/payload/bin/orvex-demo.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-demo-component> ${ORVEX_DEMO_DIR}/payload/bin/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_DEMO_DIR}/payload/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${ORVEX_DEMO_FONT} ${ORVEX_DEMO_DIR}/payload/fonts/
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_DEMO_DIR}/orvex-demo.toml --stub $<TARGET_FILE:orvex-stub> --uninstaller $<TARGET_FILE:orvex-uninstall> --quiet
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_DEMO_DIR}/orvex-demo-de.toml -o ${ORVEX_DEMO_DIR}/setup-de.exe
          --stub $<TARGET_FILE:orvex-stub> --uninstaller $<TARGET_FILE:orvex-uninstall> --quiet
  DEPENDS orvex-stub orvex-uninstall orvex-demo orvex-demo-component ${ORVEX_BUILD_TOOL} ${ORVEX_DEMO_FILES}
  COMMENT "Building the demo setup with orvex-build")
add_custom_target(demo ALL DEPENDS ${ORVEX_DEMO_DIR}/setup.exe)

# The background example: the wizard over a full-screen gradient with a
# picture and a title, from examples/background with the demo program.
set(ORVEX_BACKGROUND_DIR ${CMAKE_BINARY_DIR}/background)
file(GLOB_RECURSE ORVEX_BACKGROUND_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/background/*)
add_custom_command(OUTPUT ${ORVEX_BACKGROUND_DIR}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVEX_BACKGROUND_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/examples/background ${ORVEX_BACKGROUND_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_BACKGROUND_DIR}/payload/bin
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-demo> ${ORVEX_BACKGROUND_DIR}/payload/bin/orvex-studio.exe
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_BACKGROUND_DIR}/orvex-background.toml --stub $<TARGET_FILE:orvex-stub>
          --uninstaller $<TARGET_FILE:orvex-uninstall> --quiet
  DEPENDS orvex-stub orvex-uninstall orvex-demo ${ORVEX_BUILD_TOOL} ${ORVEX_BACKGROUND_FILES}
  COMMENT "Building the background example setup with orvex-build")
add_custom_target(background ALL DEPENDS ${ORVEX_BACKGROUND_DIR}/setup.exe)

# A setup over volume files, from programs of this build (one of them twice).
set(ORVEX_SPANNED_DIR ${CMAKE_BINARY_DIR}/spanned)
add_custom_command(OUTPUT ${ORVEX_SPANNED_DIR}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVEX_SPANNED_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_SPANNED_DIR}/payload/bin
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tests/projects/spanned.toml ${ORVEX_SPANNED_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-probe> ${ORVEX_SPANNED_DIR}/payload/bin/probe.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-stub> ${ORVEX_SPANNED_DIR}/payload/bin/engine.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-stub> ${ORVEX_SPANNED_DIR}/payload/bin/engine-copy.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-demo> ${ORVEX_SPANNED_DIR}/payload/bin/demo.exe
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_SPANNED_DIR}/spanned.toml --stub $<TARGET_FILE:orvex-stub> --uninstaller $<TARGET_FILE:orvex-uninstall> --quiet
  DEPENDS orvex-stub orvex-uninstall orvex-demo orvex-probe ${ORVEX_BUILD_TOOL} ${PROJECT_SOURCE_DIR}/tests/projects/spanned.toml
  COMMENT "Building a setup over volume files with orvex-build")
add_custom_target(spanned ALL DEPENDS ${ORVEX_SPANNED_DIR}/setup.exe)

# Setups of the wizard tests, from tests/projects/NAME.toml with the demo
# program as their payload; PER_USER: on the per-user engine and uninstaller.
function(orvex_test_setup name)
  set(stub orvex-stub)
  set(uninstaller orvex-uninstall)
  if("PER_USER" IN_LIST ARGN)
    set(stub orvex-stub-user)
    set(uninstaller orvex-uninstall-user)
  endif()
  # The demo program as bin/demo.exe, or with PROBE the probe as bin/probe.exe.
  set(program orvex-demo)
  set(program_name demo.exe)
  if("PROBE" IN_LIST ARGN)
    set(program orvex-probe)
    set(program_name probe.exe)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${dir}/setup.exe
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/payload/bin
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tests/projects/${name}.toml ${dir}/
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${dir}/payload/bin/${program_name}
    COMMAND ${ORVEX_BUILD_TOOL} ${dir}/${name}.toml --stub $<TARGET_FILE:${stub}> --uninstaller $<TARGET_FILE:${uninstaller}> --quiet
    DEPENDS ${stub} ${uninstaller} ${program} ${ORVEX_BUILD_TOOL} ${PROJECT_SOURCE_DIR}/tests/projects/${name}.toml
    COMMENT "Building the test setup ${name} with orvex-build")
  add_custom_target(${name} ALL DEPENDS ${dir}/setup.exe)
endfunction()
orvex_test_setup(short-wizard)    # no installation page
orvex_test_setup(restart-wizard)  # asks for a restart at its end
orvex_test_setup(fixed-folder-wizard)  # folder not editable, launch option moved up
orvex_test_setup(demo-update)     # appends to the demo's uninstaller
orvex_test_setup(installation-only)  # the installation page alone
orvex_test_setup(entry-details)   # the details of its entry in the list of programs
orvex_test_setup(user-scope PER_USER)  # for the user alone, without administrator rights
orvex_test_setup(all-users-shortcuts)  # its shortcuts in the folders of all users

# A per-user project refuses an engine that asks for administrator rights.
add_test(NAME windows.user-scope.elevating-engine-refused
         COMMAND ${ORVEX_BUILD_TOOL} ${CMAKE_BINARY_DIR}/user-scope/user-scope.toml
                 -o ${CMAKE_BINARY_DIR}/user-scope/refused.exe --stub $<TARGET_FILE:orvex-stub>
                 --uninstaller $<TARGET_FILE:orvex-uninstall-user> --quiet)
set_tests_properties(windows.user-scope.elevating-engine-refused PROPERTIES
  PASS_REGULAR_EXPRESSION "the engine .*orvex-stub.exe asks for administrator rights in its manifest")

# A 64-bit product (tests/projects/native-product.toml) with 64-bit
# programs of its own, built with the x86_64 compiler, and the demo
# program as its 32-bit part.
find_program(ORVEX_MINGW64_CC x86_64-w64-mingw32-gcc-posix REQUIRED)
find_program(ORVEX_NATIVE_WIDL i686-w64-mingw32-widl REQUIRED)
set(ORVEX_NATIVE_DIR ${CMAKE_BINARY_DIR}/native-product)
set(ORVEX_NATIVE_SOURCES ${PROJECT_SOURCE_DIR}/tests/native64)
add_custom_command(OUTPUT ${ORVEX_NATIVE_DIR}/setup.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVEX_NATIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_NATIVE_DIR}/payload/bin
          ${ORVEX_NATIVE_DIR}/payload/shared ${ORVEX_NATIVE_DIR}/payload/x86
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tests/projects/native-product.toml ${ORVEX_NATIVE_DIR}/
  COMMAND ${ORVEX_MINGW64_CC} -Os -s -o ${ORVEX_NATIVE_DIR}/payload/bin/orvex-native.exe
          ${ORVEX_NATIVE_SOURCES}/orvex-native-program.c
  COMMAND ${ORVEX_MINGW64_CC} -Os -s -shared -o ${ORVEX_NATIVE_DIR}/payload/bin/orvex-native-component.dll
          ${ORVEX_NATIVE_SOURCES}/orvex-native-component.c
  COMMAND ${CMAKE_COMMAND} -E copy ${ORVEX_NATIVE_DIR}/payload/bin/orvex-native-component.dll
          ${ORVEX_NATIVE_DIR}/payload/shared/orvex-native-shared.dll
  COMMAND ${ORVEX_NATIVE_WIDL} -t --win64 -o ${ORVEX_NATIVE_DIR}/payload/bin/orvex-native.tlb
          ${ORVEX_NATIVE_SOURCES}/orvex-native-library.idl
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orvex-demo> ${ORVEX_NATIVE_DIR}/payload/x86/demo.exe
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_NATIVE_DIR}/native-product.toml --stub $<TARGET_FILE:orvex-stub>
          --uninstaller $<TARGET_FILE:orvex-uninstall> --quiet
  DEPENDS orvex-stub orvex-uninstall orvex-demo ${ORVEX_BUILD_TOOL}
          ${PROJECT_SOURCE_DIR}/tests/projects/native-product.toml
          ${ORVEX_NATIVE_SOURCES}/orvex-native-program.c ${ORVEX_NATIVE_SOURCES}/orvex-native-component.c
          ${ORVEX_NATIVE_SOURCES}/orvex-native-library.idl
  COMMENT "Building the 64-bit test product's setup with orvex-build")
add_custom_target(native-product ALL DEPENDS ${ORVEX_NATIVE_DIR}/setup.exe)

orvex_test_setup(all-languages)   # every built-in language, chosen by the user's
orvex_test_setup(language-dialog) # the language dialog before the wizard

orvex_test_setup(resume-wizard PROBE)  # needs a restart, and leaves the probe to run after it

# The demo and its update, signed with a throwaway certificate that openssl
# makes here: their uninstaller keeps its uninstall data beside it.
set(ORVEX_SIGNED_DIR ${CMAKE_BINARY_DIR}/signed)
set(ORVEX_TEST_CERTIFICATE ${ORVEX_SIGNED_DIR}/certificate)
set(ORVEX_SIGN_OPTIONS --stub $<TARGET_FILE:orvex-stub> --uninstaller $<TARGET_FILE:orvex-uninstall>
    --sign ${ORVEX_TEST_CERTIFICATE}/signer.p12
    --sign-password-file ${ORVEX_TEST_CERTIFICATE}/password.txt --quiet)
add_custom_command(OUTPUT ${ORVEX_SIGNED_DIR}/setup.exe ${ORVEX_SIGNED_DIR}/update.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVEX_SIGNED_DIR}
  COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/make-certificate.sh ${ORVEX_TEST_CERTIFICATE}
  COMMAND ${ORVEX_BUILD_TOOL} ${ORVEX_DEMO_DIR}/orvex-demo.toml -o ${ORVEX_SIGNED_DIR}/setup.exe
          ${ORVEX_SIGN_OPTIONS}
  COMMAND ${ORVEX_BUILD_TOOL} ${CMAKE_BINARY_DIR}/demo-update/demo-update.toml
          -o ${ORVEX_SIGNED_DIR}/update.exe ${ORVEX_SIGN_OPTIONS}
  DEPENDS ${ORVEX_DEMO_DIR}/setup.exe ${CMAKE_BINARY_DIR}/demo-update/setup.exe
          ${PROJECT_SOURCE_DIR}/tests/support/make-certificate.sh
  COMMENT "Signing the demo and its update with a test certificate")
add_custom_target(signed-demo ALL DEPENDS ${ORVEX_SIGNED_DIR}/setup.exe)

# Silent runs with progress; its first-stage program (the probe) waits for the test.
orvex_test_setup(silent-progress PROBE)

include(cmake/wine-tests.cmake)
add_dependencies(orvex-windows-tests signed-demo)

# The plain decoding loop the install benchmarks compare with, on the
# engine's own inflate: the comparison is of the calls around it.
add_executable(orvex-bench-inflate bench/plain_inflate.cpp)
target_compile_options(orvex-bench-inflate PRIVATE -O2)
target_link_libraries(orvex-bench-inflate PRIVATE zlib_inflate)
target_link_options(orvex-bench-inflate PRIVATE -static)

# Every package carries the uninstaller: 64 KB at most.
add_test(NAME windows.uninstaller.budget
         COMMAND ${CMAKE_COMMAND} -DSTUB=$<TARGET_FILE:orvex-uninstall> -DLIMIT=65536
                 -P ${PROJECT_SOURCE_DIR}/cmake/check-stub.cmake)

# The programs that run with administrator rights, and the driver that starts
# them: random load address, no executable data, imports from the system's
# known libraries only.
set(ORVEX_KNOWN_LIBRARIES kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll
    oleaut32.dll comdlg32.dll shlwapi.dll rpcrt4.dll msvcrt.dll)
# The engine and the uninstaller run on Windows 95 too: subsystem 4.0.
foreach(program orvex-stub orvex-stub-user orvex-uninstall orvex-uninstall-user orvex-uidriver)
  set(subsystem "")
  if(NOT program STREQUAL orvex-uidriver)
    set(subsystem -DSUBSYSTEM=4.0)
  endif()
  add_test(NAME windows.${program}.hardening
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DOBJDUMP=${CMAKE_OBJDUMP}
                   "-DALLOWED=${ORVEX_KNOWN_LIBRARIES}" ${subsystem}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check-pe-hardening.cmake)
endforeach()

# The engine: 144 KB at most.
add_test(NAME windows.stub.budget
         COMMAND ${CMAKE_COMMAND} -DSTUB=$<TARGET_FILE:orvex-stub> -DLIMIT=147456
                 -DMAP=${CMAKE_CURRENT_BINARY_DIR}/orvex-stub.map
                 -P ${PROJECT_SOURCE_DIR}/cmake/check-stub.cmake)
