# Checks a built program's PE header and imports: loaded at a random address
# (DYNAMIC_BASE, with its relocations kept) and with its data not
# executable (NX_COMPAT); and imported libraries only among ALLOWED, the
# ones Windows takes from its system folder whatever the search order (a
# library imported otherwise would be looked for beside the program before
# its first instruction). With SUBSYSTEM (such as 4.0), the subsystem
# version must be that one: the oldest Windows the program runs on loads
# no image that asks for a later one.
#   cmake -DPROGRAM=path -DOBJDUMP=path -DALLOWED=a.dll;b.dll [-DSUBSYSTEM=4.0] -P check-pe-hardening.cmake
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCH "DllCharacteristics[ \t]+([0-9a-fA-F]+)" found "${dump}")
if(NOT found)
  message(FATAL_ERROR "${PROGRAM}: no DllCharacteristics in its header")
endif()
set(characteristics ${CMAKE_MATCH_1})
math(EXPR bits "0x${characteristics}")
math(EXPR dynamic_base "${bits} & 0x40")
math(EXPR nx_compat "${bits} & 0x100")
if(NOT dynamic_base OR NOT nx_compat)
  message(FATAL_ERROR "${PROGRAM}: DllCharacteristics 0x${characteristics} lacks DYNAMIC_BASE or NX_COMPAT")
endif()
if(dump MATCHES "relocations stripped")
  message(FATAL_ERROR "${PROGRAM}: relocations stripped, so it always loads at one address")
endif()
if(DEFINED SUBSYSTEM)
  string(REGEX MATCH "MajorSubsystemVersion[ \t]+([0-9]+)" found_major "${dump}")
  set(major ${CMAKE_MATCH_1})
  string(REGEX MATCH "MinorSubsystemVersion[ \t]+([0-9]+)" found_minor "${dump}")
  set(minor ${CMAKE_MATCH_1})
  if(NOT found_major OR NOT found_minor OR NOT "${major}.${minor}" STREQUAL "${SUBSYSTEM}")
    message(FATAL_ERROR "${PROGRAM}: subsystem version ${major}.${minor}, not ${SUBSYSTEM}")
  endif()
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
string(TOLOWER "${ALLOWED}" allowed)
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST allowed)
    message(FATAL_ERROR "${PROGRAM} imports ${name}, which is not loaded from the system folder only")
  endif()
endforeach()
message(STATUS "${PROGRAM}: DllCharacteristics 0x${characteristics}, imports ${imports}")
