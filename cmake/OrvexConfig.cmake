# find_package(Orvex): the setup target function of OrvexSetup.cmake, with
# orvex-build from the same installation.
include(${CMAKE_CURRENT_LIST_DIR}/OrvexSetup.cmake)
if(NOT ORVEX_BUILD AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/../../../bin/orvex-build)
  get_filename_component(ORVEX_BUILD ${CMAKE_CURRENT_LIST_DIR}/../../../bin/orvex-build ABSOLUTE)
  set(ORVEX_BUILD ${ORVEX_BUILD} CACHE FILEPATH "orvex-build, the builder of Orvex setups")
endif()
set(Orvex_FOUND TRUE)
