# The programs' manifests, all from one text (src/resources/orvex.manifest.in),
# which differ only in the name, the description and the execution level:
# - version 6 of the common controls;
# - the execution level (administrator rights for the programs that change
#   the machine);
# - supportedOS for Vista, 7, 8, 8.1 and 10/11 (one id for both): Windows
#   reports its own version and applies no shims of an older one;
# - system DPI awareness (dpiAware true for Vista to 8.1, dpiAwareness
#   system from Windows 10 1607): the programs lay their windows out at the
#   system's DPI, read once at their start, so Windows does not stretch them
#   as bitmaps. On a second monitor of another DPI Windows scales them as it
#   does for every system-aware program.
# Windows before XP reads no manifest; XP reads the first two parts.
# The resource script RC names the file; it is written to a folder of the
# target's own, which is put on its include path.
#   orvex_manifest(TARGET RC FILE NAME DESCRIPTION LEVEL)
set(ORVEX_MANIFEST_TEMPLATE ${PROJECT_SOURCE_DIR}/src/resources/orvex.manifest.in)
function(orvex_manifest target rc file name description level)
  set(ORVEX_MANIFEST_NAME ${name})
  set(ORVEX_MANIFEST_DESCRIPTION ${description})
  set(ORVEX_MANIFEST_LEVEL ${level})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/manifests/${target})
  # Without the indentation: the engine's every byte counts.
  file(READ ${ORVEX_MANIFEST_TEMPLATE} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  string(REPLACE "> <" "><" text "${text}")
  string(STRIP "${text}" text)
  file(CONFIGURE OUTPUT ${dir}/${file} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVEX_MANIFEST_TEMPLATE})
  target_include_directories(${target} PRIVATE ${dir})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${dir}/${file})
endfunction()
