# orvex_add_setup: a setup.exe as a target of a CMake project.
#
#   include(OrvexSetup)            # or find_package(Orvex), which includes it
#   orvex_add_setup(NAME
#     PROJECT file.toml            # the orvex-build project file
#     [PAYLOAD_FROM target...]     # targets whose install() rules make the payload
#     [COMPONENT name]             # install only this install() component
#     [OUTPUT file]                # default: ${CMAKE_CURRENT_BINARY_DIR}/NAME.exe
#     [SIGN file.p12 [PASSWORD_FILE file] [TIMESTAMP url]]
#     [DEPENDS file...])           # further files the setup is rebuilt for
#
# The payload is the project's install tree, staged afresh below the build
# folder (NAME-payload) by `cmake --install`, so the setup holds what
# `cmake --install` would put on a machine, the way CPack packages it; the
# project file's file patterns are matched in that folder (it replaces
# build.payload). The setup is rebuilt when a PAYLOAD_FROM target, the
# project file or a DEPENDS file changes. Every target the install tree
# holds must be built first: name each in PAYLOAD_FROM, or use COMPONENT to
# stage only the parts the setup ships.
#
# orvex-build is taken from ORVEX_BUILD (a cache variable), else found on
# PATH or beside this file's installed place; it finds its own engine.
include_guard(GLOBAL)

set(_orvex_setup_dir ${CMAKE_CURRENT_LIST_DIR})

function(_orvex_find_builder)
  if(ORVEX_BUILD)
    return()
  endif()
  # A cross build looks for target programs in its sysroot; orvex-build is
  # a program of the host.
  find_program(ORVEX_BUILD orvex-build
               HINTS ${_orvex_setup_dir}/../../../bin ${_orvex_setup_dir}/../bin
               NO_CMAKE_FIND_ROOT_PATH
               DOC "orvex-build, the builder of Orvex setups")
  if(NOT ORVEX_BUILD)
    message(FATAL_ERROR "orvex_add_setup: orvex-build not found; install it or set ORVEX_BUILD")
  endif()
endfunction()

function(orvex_add_setup name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROJECT;OUTPUT;COMPONENT" "PAYLOAD_FROM;SIGN;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvex_add_setup(${name}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_PROJECT)
    message(FATAL_ERROR "orvex_add_setup(${name}): PROJECT file.toml is required")
  endif()
  _orvex_find_builder()

  get_filename_component(project_file ${arg_PROJECT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${project_file})
    message(FATAL_ERROR "orvex_add_setup(${name}): no project file ${project_file}")
  endif()
  if(arg_OUTPUT)
    get_filename_component(output ${arg_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  else()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe)
  endif()
  foreach(target IN LISTS arg_PAYLOAD_FROM)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "orvex_add_setup(${name}): PAYLOAD_FROM names no target: ${target}")
    endif()
  endforeach()

  # SIGN file.p12 [PASSWORD_FILE file] [TIMESTAMP url]
  set(sign_args "")
  set(sign_files "")
  if(arg_SIGN)
    cmake_parse_arguments(sign "" "PASSWORD_FILE;TIMESTAMP" "" ${arg_SIGN})
    list(LENGTH sign_UNPARSED_ARGUMENTS count)
    if(NOT count EQUAL 1)
      message(FATAL_ERROR "orvex_add_setup(${name}): SIGN takes one certificate file, "
                          "then PASSWORD_FILE and TIMESTAMP")
    endif()
    get_filename_component(certificate ${sign_UNPARSED_ARGUMENTS} ABSOLUTE
                           BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sign_args --sign ${certificate})
    list(APPEND sign_files ${certificate})
    if(sign_PASSWORD_FILE)
      get_filename_component(password_file ${sign_PASSWORD_FILE} ABSOLUTE
                             BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND sign_args --sign-password-file ${password_file})
      list(APPEND sign_files ${password_file})
    endif()
    if(sign_TIMESTAMP)
      list(APPEND sign_args --timestamp ${sign_TIMESTAMP})
    endif()
  endif()

  set(install_args "")
  if(arg_COMPONENT)
    set(install_args --component ${arg_COMPONENT})
  endif()
  set(payload ${CMAKE_CURRENT_BINARY_DIR}/${name}-payload)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${payload}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${payload}
            "$<$<BOOL:$<CONFIG>>:--config;$<CONFIG>>" ${install_args}
    COMMAND ${ORVEX_BUILD} build ${project_file} --payload ${payload} -o ${output} --quiet
            ${sign_args}
    DEPENDS ${arg_PAYLOAD_FROM} ${project_file} ${arg_DEPENDS} ${sign_files} ${ORVEX_BUILD}
    COMMENT "Building the setup ${output}"
    VERBATIM COMMAND_EXPAND_LISTS)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES ORVEX_SETUP_FILE ${output})
endfunction()
