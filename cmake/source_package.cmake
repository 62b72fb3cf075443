# Third-party libraries of the engine are compiled from Debian's source
# packages, fetched into the build tree with apt-get source.
#   orvex_source_package(PACKAGE DIR_PREFIX OUT_VAR): OUT_VAR receives the
#   unpacked folder (ORVEX_DEPS_DIR/DIR_PREFIX*), fetched when missing.
if(NOT ORVEX_DEPS_DIR)
  set(ORVEX_DEPS_DIR ${CMAKE_BINARY_DIR}/_deps)
endif()

function(orvex_source_package package prefix out_var)
  file(GLOB found LIST_DIRECTORIES true ${ORVEX_DEPS_DIR}/${prefix}*)
  list(FILTER found EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
  if(NOT found)
    file(MAKE_DIRECTORY ${ORVEX_DEPS_DIR})
    message(STATUS "Fetching the ${package} source package")
    execute_process(COMMAND apt-get source -q ${package}
                    WORKING_DIRECTORY ${ORVEX_DEPS_DIR}
                    RESULT_VARIABLE fetch_result OUTPUT_QUIET)
    file(GLOB found LIST_DIRECTORIES true ${ORVEX_DEPS_DIR}/${prefix}*)
    list(FILTER found EXCLUDE REGEX "\\.(tar\\..*|dsc)$")
    if(NOT fetch_result EQUAL 0 OR NOT found)
      message(FATAL_ERROR "apt-get source ${package} failed; run scripts/bootstrap.sh as root first")
    endif()
  endif()
  list(GET found 0 dir)
  set(${out_var} ${dir} PARENT_SCOPE)
endfunction()

# No unwind tables in the libraries: the linker keeps every function an
# unwind entry names, used or not, past --gc-sections. Optimised with the
# engine at its link (-flto) and on the 4-byte stack alignment of 32-bit
# Windows, as the engine's own code (cmake/windows.cmake).
set(ORVEX_LIBRARY_FLAGS -Os -flto -mpreferred-stack-boundary=2 -w -ffunction-sections
    -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables)
