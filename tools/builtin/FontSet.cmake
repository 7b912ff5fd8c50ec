# The font set: jexocr-bootstrap trains a glyph library per font and size
# band at build time from Debian's font packages (.ci/packages/fonts.txt) and
# adds each to share/jexocr/fonts in the build tree, where the tool finds it
# beside its own folder, and where it is installed. A font that is missing is
# left out with a warning. JEX_FONT_SET_FROM names the folder of another
# build's set to copy instead (the sanitizer build takes the normal one's:
# training is the same code, many times slower there).
option(JEX_FONT_SET "Train the font set at build time" ON)
set(JEX_FONT_SET_FROM "" CACHE PATH "Copy the font set from this folder instead of training it")
if(NOT JEX_FONT_SET)
  return()
endif()

set(JEX_FONT_SET_DIR ${PROJECT_BINARY_DIR}/share/jexocr/fonts)
set(JEX_FONT_SET_DIR ${JEX_FONT_SET_DIR} PARENT_SCOPE)
install(DIRECTORY ${JEX_FONT_SET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/jexocr/fonts OPTIONAL)

if(JEX_FONT_SET_FROM)
  add_custom_target(jexocr-font-set ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JEX_FONT_SET_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${JEX_FONT_SET_FROM} ${JEX_FONT_SET_DIR}
    COMMENT "Copying the font set")
  return()
endif()

# Size bands of the outline fonts: neighbouring sizes normalise to much the
# same patterns, and the smallest sizes differ most, so they get narrow bands.
# 17, 21 and 30 px fill the widest gaps between trained sizes: pages drawn
# there (13 pt on screen, 10 pt printed at 150 dpi) read 2 to 6 points worse
# with the sizes either side.
set(JEX_FONT_BANDS "10,11" "12,13" "14,15,16,17" "18,20,21" "22,24,26" "28,30,32")

# The outline families the font set holds, as fontconfig names them. The
# test run trains a few only (scripts/run-tests): training them all is most
# of a build on two cores, and the tests need two families to choose from.
set(JEX_FONT_FAMILIES
  "Liberation Sans" "Liberation Serif" "Liberation Mono"
  "Nimbus Sans" "Nimbus Roman" "Nimbus Mono PS"
  "DejaVu Sans" "DejaVu Serif" "DejaVu Sans Mono"
  "Noto Sans" "Noto Serif" "Noto Sans Mono" "Noto Mono"
  "FreeSans" "FreeSerif" "FreeMono"
  CACHE STRING "Outline families of the font set")

find_program(JEX_FC_MATCH fc-match)
set(outputs "")

# jex_font_library(ID FAMILY FILE SIZES): trains FILE at SIZES into the set as ID.
# Light hinting, as screens draw, and no hinting, as PDF rasterisers draw
# printed pages (jexocr font's default): with no options, the tuning set's
# office pages read 97.46 -> 98.42 % and its groff pages 97.01 -> 97.68,
# the screen renderers' plain pages within 0.02 points.
function(jex_font_library id family file sizes)
  set(lib ${JEX_FONT_SET_DIR}/${id}.jexocr)
  add_custom_command(OUTPUT ${lib}
    COMMAND jexocr-bootstrap font ${file} --size ${sizes} --pairs --hinting light,none -q --family ${family}
            --add-to ${JEX_FONT_SET_DIR}
            --name ${id}
    DEPENDS jexocr-bootstrap ${file} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Training the font set: ${family} at ${sizes} px"
    VERBATIM)
  set(outputs ${outputs} ${lib} PARENT_SCOPE)
endfunction()

foreach(family IN LISTS JEX_FONT_FAMILIES)
  set(file "")
  if(JEX_FC_MATCH)
    execute_process(COMMAND ${JEX_FC_MATCH} -f "%{family[0]}|%{file}" "${family}:style=Regular"
      OUTPUT_VARIABLE found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(FIND "${found}" "|" bar)
    if(bar GREATER 0)
      string(SUBSTRING "${found}" 0 ${bar} got)
      math(EXPR after "${bar} + 1")
      string(SUBSTRING "${found}" ${after} -1 path)
      # fontconfig answers every name with some font: take only the family asked for.
      if(got STREQUAL family AND EXISTS "${path}")
        set(file ${path})
      endif()
    endif()
  endif()
  if(NOT file)
    message(WARNING "Font set: ${family} not found; it is left out")
    continue()
  endif()
  string(TOLOWER "${family}" slug)
  string(REPLACE " " "-" slug "${slug}")
  foreach(band IN LISTS JEX_FONT_BANDS)
    string(REPLACE "," ";" sizes "${band}")
    list(GET sizes 0 lo)
    list(GET sizes -1 hi)
    jex_font_library(${slug}-${lo}-${hi} "${family}" ${file} ${band})
  endforeach()
endforeach()

# The terminal bitmap fonts, one size each: the X core fonts, and Terminus.
set(JEX_BITMAP_FONTS
  "6x13|6x13-ISO8859-1.pcf.gz|13" "7x13|7x13-ISO8859-1.pcf.gz|13" "8x13|8x13-ISO8859-1.pcf.gz|13"
  "9x15|9x15-ISO8859-1.pcf.gz|15" "10x20|10x20-ISO8859-1.pcf.gz|20")
foreach(size 12 14 16 20 24 28 32)
  list(APPEND JEX_BITMAP_FONTS "Terminus|ter-u${size}n_iso-8859-1.pcf.gz|${size}")
endforeach()
foreach(entry IN LISTS JEX_BITMAP_FONTS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 family)
  list(GET parts 1 name)
  list(GET parts 2 size)
  find_file(file_${name} ${name} PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
  if(NOT file_${name})
    message(WARNING "Font set: ${name} not found (xfonts-base, xfonts-terminus); it is left out")
    continue()
  endif()
  string(TOLOWER "${family}" slug)
  jex_font_library(${slug}-${size} "${family}" ${file_${name}} ${size})
endforeach()

add_custom_target(jexocr-font-set ALL DEPENDS ${outputs})
