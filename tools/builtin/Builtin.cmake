# The built-in glyph library: jexocr-bootstrap trains it at build time from the
# DejaVu fonts (Sans Mono and Sans, printable ASCII), jexocr-embed turns it
# into a source file, and jexocr is the tool with that source.

# Each font through fontconfig first, then the usual font directories.
function(jex_find_font var file family)
  if(${var} AND EXISTS "${${var}}")
    return()
  endif()
  find_program(JEX_FC_MATCH fc-match)
  if(JEX_FC_MATCH)
    execute_process(COMMAND ${JEX_FC_MATCH} -f "%{file}" "${family}"
      OUTPUT_VARIABLE found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(name "${found}" NAME)
    if(name STREQUAL file AND EXISTS "${found}")
      set(${var} "${found}" CACHE FILEPATH "Font file for the built-in library" FORCE)
      return()
    endif()
  endif()
  find_file(${var} ${file}
    PATHS /usr/share/fonts /usr/local/share/fonts
    PATH_SUFFIXES truetype/dejavu dejavu TTF truetype
    NO_DEFAULT_PATH)
endfunction()

jex_find_font(JEX_FONT_DEJAVU_SANS_MONO DejaVuSansMono.ttf "DejaVu Sans Mono:style=Book")
jex_find_font(JEX_FONT_DEJAVU_SANS DejaVuSans.ttf "DejaVu Sans:style=Book")

if(NOT JEX_FONT_DEJAVU_SANS_MONO OR NOT JEX_FONT_DEJAVU_SANS)
  message(WARNING "DejaVu fonts not found (install fonts-dejavu-core): jexocr is built without a built-in library")
  jexocr_add_executable(jexocr)
  return()
endif()

add_executable(jexocr-embed ${CMAKE_CURRENT_LIST_DIR}/Embed.cpp)
target_link_libraries(jexocr-embed PRIVATE jex_warnings)

# Sizes from small print to headings; the small ones once more as reading
# them with --scale 2 sees them, so their one-pixel strokes are not lost.
set(JEX_BUILTIN_SIZES 12,14,16,20,24,28,32)
set(JEX_BUILTIN_SCALED_SIZES 12,14,16)
set(lib ${CMAKE_CURRENT_BINARY_DIR}/builtin/builtin.jexocr)
set(src ${CMAKE_CURRENT_BINARY_DIR}/builtin/BuiltinLibrary.cpp)
# Drawn with light hinting only, as screens draw: the library's size and what
# its tests read were measured so.
add_custom_command(OUTPUT ${lib}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/builtin
  COMMAND jexocr-bootstrap font ${JEX_FONT_DEJAVU_SANS_MONO} --size ${JEX_BUILTIN_SIZES} --hinting light -q -o ${lib}
  COMMAND jexocr-bootstrap font ${JEX_FONT_DEJAVU_SANS} --size ${JEX_BUILTIN_SIZES} --hinting light -q
          --append ${lib} -o ${lib}
  COMMAND jexocr-bootstrap font ${JEX_FONT_DEJAVU_SANS_MONO} --size ${JEX_BUILTIN_SCALED_SIZES} --scale 2
          --hinting light -q --append ${lib} -o ${lib}
  COMMAND jexocr-bootstrap font ${JEX_FONT_DEJAVU_SANS} --size ${JEX_BUILTIN_SCALED_SIZES} --scale 2
          --hinting light -q --append ${lib} -o ${lib}
  DEPENDS jexocr-bootstrap ${JEX_FONT_DEJAVU_SANS_MONO} ${JEX_FONT_DEJAVU_SANS} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Training the built-in glyph library from the DejaVu fonts"
  VERBATIM)
add_custom_command(OUTPUT ${src}
  COMMAND jexocr-embed ${lib} ${src}
  DEPENDS jexocr-embed ${lib}
  COMMENT "Embedding the built-in glyph library"
  VERBATIM)
add_custom_target(jexocr-builtin-library DEPENDS ${lib})
jexocr_add_executable(jexocr ${src})
