# Checks the built engine: within its size budget, and without the package
# magic's six bytes in one piece (the reader would find the engine's own
# constant before the package).
# With MAP (the linker map), also that nothing was imported by address:
# the engine starts without the C runtime's relocator that would fix such
# imports up (src/app/process_entry.cpp).
#   cmake -DSTUB=path -DLIMIT=bytes [-DMAP=path] -P check-stub.cmake
cmake_policy(SET CMP0130 NEW)
if(MAP)
  file(STRINGS ${MAP} fixups REGEX "_fu[0-9]+_")
  if(fixups)
    message(FATAL_ERROR "${STUB} imports by address, which needs the runtime relocator: ${fixups}")
  endif()
endif()
file(SIZE ${STUB} size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${STUB} is ${size} bytes, over the budget of ${LIMIT}")
endif()
file(READ ${STUB} hex HEX)
# A match counts only at a byte boundary (an even hex position).
set(base 0)
while(1)
  string(FIND "${hex}" "777767542948" at)
  if(at EQUAL -1)
    break()
  endif()
  math(EXPR position "${base} + ${at}")
  math(EXPR odd "${position} % 2")
  if(odd EQUAL 0)
    math(EXPR offset "${position} / 2")
    message(FATAL_ERROR "${STUB} carries the package magic at offset ${offset}")
  endif()
  math(EXPR next "${at} + 1")
  string(SUBSTRING "${hex}" ${next} -1 hex)
  math(EXPR base "${position} + 1")
endwhile()
message(STATUS "${STUB}: ${size} bytes (budget ${LIMIT}), no package magic")
