# Checks a built program's PE header and imports: loaded at a random address
# (DYNAMIC_BASE, with its relocations kept) and with its data not
# executable (NX_COMPAT); and imported libraries only among ALLOWED, the
# ones Windows takes from its system folder whatever the search order (a
# library imported otherwise would be looked for beside the program before
# its first instruction).
#   cmake -DPROGRAM=path -DOBJDUMP=path -DALLOWED=a.dll;b.dll -P check-pe-hardening.cmake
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
