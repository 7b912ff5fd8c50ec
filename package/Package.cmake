# The loadable package: everything linked in, nothing exported but the load
# and unload entries (hidden visibility for our sources, archive symbols
# excluded, and a version script for anything left).
add_library(jexOCR14 MODULE src/Package.cpp ${JEX_PACKAGE_RES})
set_target_properties(jexOCR14 PROPERTIES
  PREFIX "" OUTPUT_NAME jexOCR14 SUFFIX ".so"
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/exports.map)
target_include_directories(jexOCR14 PRIVATE include)
target_link_libraries(jexOCR14 PRIVATE jex::design jex::about jex::ide jex_warnings)
target_link_options(jexOCR14 PRIVATE
  -Wl,--exclude-libs,ALL
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/exports.map
  -Wl,--no-undefined)
