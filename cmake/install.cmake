# What `cmake --install` and the .deb put on a machine: the builder, the
# Windows programs it packs (where it looks for them, ../share/orvex), the UI
# driver, the CMake module, the project file's schema and the man page.
include(GNUInstallDirs)
set(ORVEX_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)

install(TARGETS orvex-build RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORVEX_WINDOWS_DIR}/orvex-stub.exe ${ORVEX_WINDOWS_DIR}/orvex-uninstall.exe
              ${ORVEX_WINDOWS_DIR}/orvex-stub-user.exe
              ${ORVEX_WINDOWS_DIR}/orvex-uninstall-user.exe ${ORVEX_WINDOWS_DIR}/orvex-uidriver.exe
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex)
install(FILES cmake/OrvexSetup.cmake cmake/OrvexConfig.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvex)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvex-build)
install(FILES tests/uidriver/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvex-build RENAME uidriver.md)

# The JSON Schema of the project file, for editors (#:schema in a project).
set(ORVEX_SCHEMA ${CMAKE_BINARY_DIR}/orvex-project.schema.json)
add_custom_command(OUTPUT ${ORVEX_SCHEMA}
  COMMAND orvex-build schema -o ${ORVEX_SCHEMA}
  DEPENDS orvex-build
  COMMENT "Writing the JSON Schema of the project file")
add_custom_target(project-schema ALL DEPENDS ${ORVEX_SCHEMA})
install(FILES ${ORVEX_SCHEMA} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex)

# The man page: the commands' --help and the README's reference of the
# project file.
find_program(ORVEX_HELP2MAN help2man REQUIRED)
set(ORVEX_MAN_PAGE ${CMAKE_BINARY_DIR}/orvex-build.1.gz)
add_custom_command(OUTPUT ${ORVEX_MAN_PAGE}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/man-page.sh $<TARGET_FILE:orvex-build>
          ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/orvex-build.1
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/orvex-build.1
  DEPENDS orvex-build ${PROJECT_SOURCE_DIR}/scripts/man-page.sh ${PROJECT_SOURCE_DIR}/README.md
  COMMENT "Writing the man page of orvex-build")
add_custom_target(man-page ALL DEPENDS ${ORVEX_MAN_PAGE})
install(FILES ${ORVEX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex-build)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR Orvex)
set(CPACK_PACKAGE_CONTACT "Orvex developers <dev@orvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "builder of self-extracting setup programs for Windows")
set(CPACK_PACKAGE_DESCRIPTION
    "orvex-build turns a project file and a payload into setup.exe, the Orvex engine with the "
    "package appended, and inspects, verifies and extracts setup files. With the engine, the "
    "uninstaller, the UI driver and a CMake module (orvex_add_setup).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The package unpacked into a scratch root builds the demo, and its CMake
# module builds the example project, whose setup installs under Wine.
add_test(NAME install.package
         COMMAND ${PROJECT_SOURCE_DIR}/tests/install/package_test.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR})
set_tests_properties(install.package PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300
                     RESOURCE_LOCK "keyboard-focus;main-window")

# taplo, as an editor would, checks every project against the schema.
add_test(NAME native.schema-taplo
         COMMAND ${PROJECT_SOURCE_DIR}/tests/install/schema_test.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR})
