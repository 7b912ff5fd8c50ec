# Installation: every library both shared (with a SONAME) and static, the
# public headers, the built-in glyph library as a data file, a CMake package
# and pkg-config files that are right under any prefix.
#
# The in-tree targets stay static archives (the tool, the tests and the
# package link them); the installed shared libraries are linked from the same
# objects, so nothing is compiled twice.

find_package(PkgConfig REQUIRED)

# The C++ interface (value structs, the engine's records) may change layout
# from one minor version to the next, so the SONAME and the package version
# check both go by major.minor.
set(JEX_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})

# Where the installed reading library looks for its data (the built-in
# library), relative to the folder the library itself is loaded from and, for
# a program linked statically, to the program's folder; and the configured
# folder as the last resort. JEXOCR_DATA overrides them all.
set(JEX_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/jexocr)
file(RELATIVE_PATH JEX_DATA_FROM_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_DATADIR}/jexocr)
file(RELATIVE_PATH JEX_DATA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/jexocr)
target_compile_definitions(jexReaderCore PRIVATE
  JEX_DATA_FROM_LIBDIR="${JEX_DATA_FROM_LIBDIR}"
  JEX_DATA_FROM_BINDIR="${JEX_DATA_FROM_BINDIR}"
  JEX_DATA_INSTALLED="${CMAKE_INSTALL_FULL_DATADIR}/jexocr")

# The installed reading library has no bytes of its own; it finds the
# built-in library in its data folder.
add_library(jexReaderStatic STATIC $<TARGET_OBJECTS:jexReaderCore> $<TARGET_OBJECTS:jexReaderNoBuiltin>)
set_target_properties(jexReaderStatic PROPERTIES OUTPUT_NAME jexReader)
target_link_libraries(jexReaderStatic PRIVATE jexReaderCore)

# Pkg-config names of the third-party libraries the static archives link,
# for Requires.private. A link item missing here is reported at configure
# time, and the static consumer test fails to link without it.
set(JEX_PKGCONFIG_NAMES
  PkgConfig::PNG=libpng
  PkgConfig::FREETYPE=freetype2
  PkgConfig::FONTCONFIG=fontconfig
  PkgConfig::TIFF=libtiff-4
  PkgConfig::JEX_VCL_DEPS=freetype2,fontconfig
  JPEG::JPEG=libjpeg)
set(JEX_OWN_STATIC jexRtl jexImaging jexOCR jexImageIO jexReaderCore jexReaderNoBuiltin jexReaderStatic jexSystem jexVcl jexAbout
  jex::rtl jex::imaging jex::ocr jex::imageio jex::system jex::vcl jex::about)

# jex_private_deps(VAR_REQUIRES VAR_LIBS VAR_LINK TARGET...): what the static
# archives of TARGET... need beyond our own code: pkg-config modules and
# plain -l flags (for pkg-config), and link items usable in this directory
# (the modules imported here, libraries by path or name).
function(jex_private_deps requires_var libs_var link_var)
  set(requires "")
  set(libs "")
  set(link "")
  foreach(target ${ARGN})
    get_target_property(items ${target} LINK_LIBRARIES)
    if(NOT items)
      continue()
    endif()
    foreach(item ${items})
      if(item MATCHES "^\\$<" OR item IN_LIST JEX_OWN_STATIC OR item STREQUAL "jex_warnings")
        continue()
      endif()
      if(item MATCHES "::")
        set(found "")
        foreach(pair ${JEX_PKGCONFIG_NAMES})
          string(REPLACE "=" ";" pair "${pair}")
          list(GET pair 0 name)
          list(GET pair 1 modules)
          if(name STREQUAL item)
            string(REPLACE "," ";" found "${modules}")
          endif()
        endforeach()
        if(NOT found)
          message(WARNING "${target} links ${item}, which has no pkg-config name in cmake/Install.cmake: "
                          "the installed libraries will not link")
        endif()
        foreach(module ${found})
          string(MAKE_C_IDENTIFIER "JEXPC_${module}" prefix)
          if(NOT TARGET PkgConfig::${prefix})
            pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
          endif()
          list(APPEND link PkgConfig::${prefix})
        endforeach()
        list(APPEND requires ${found})
      elseif(item MATCHES "/lib([^/]+)\\.(so|a)$")
        list(APPEND libs -l${CMAKE_MATCH_1})
        list(APPEND link ${item})
      else()
        if(item MATCHES "^-")
          list(APPEND libs ${item})
        else()
          list(APPEND libs -l${item})
        endif()
        list(APPEND link ${item})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES requires)
  list(REMOVE_DUPLICATES libs)
  list(JOIN requires " " requires)
  list(JOIN libs " " libs)
  set(${requires_var} "${requires}" PARENT_SCOPE)
  set(${libs_var} "${libs}" PARENT_SCOPE)
  set(${link_var} "${link}" PARENT_SCOPE)
endfunction()

# jex_shared_library(NAME STATIC EXPORT_NAME [OUTPUT_NAME N] [OBJECTS ...]
# [DEPENDS ...]): the shared twin of the static archive STATIC, from its
# objects (and those of the OBJECTS targets), linking the shared libraries
# DEPENDS publicly.
function(jex_shared_library name static export_name)
  cmake_parse_arguments(A "" "OUTPUT_NAME" "OBJECTS;DEPENDS" ${ARGN})
  set(objects $<TARGET_OBJECTS:${static}>)
  foreach(o ${A_OBJECTS})
    list(APPEND objects $<TARGET_OBJECTS:${o}>)
  endforeach()
  add_library(${name} SHARED ${objects})
  set(output ${static})
  if(A_OUTPUT_NAME)
    set(output ${A_OUTPUT_NAME})
  endif()
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output} EXPORT_NAME ${export_name}
    VERSION ${PROJECT_VERSION} SOVERSION ${JEX_SOVERSION}
    # Each finds the others beside itself, wherever the tree was installed.
    INSTALL_RPATH "$ORIGIN")
  # Only the archive's third-party libraries, never the archives themselves:
  # ld would take a second copy of our code out of them for the references
  # of our other shared libraries.
  jex_private_deps(requires libs link ${static} ${A_OBJECTS})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} PRIVATE ${link})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/jexocr>)
  if(NOT JEX_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

jex_shared_library(jexRtlShared jexRtl rtl)
jex_shared_library(jexImagingShared jexImaging imaging DEPENDS jexRtlShared)
jex_shared_library(jexOCRShared jexOCR ocr DEPENDS jexRtlShared jexImagingShared)
jex_shared_library(jexImageIOShared jexImageIO imageio DEPENDS jexRtlShared jexImagingShared)
jex_shared_library(jexReaderShared jexReaderCore reader OUTPUT_NAME jexReader OBJECTS jexReaderNoBuiltin
  DEPENDS jexRtlShared jexImagingShared jexOCRShared jexImageIOShared)
set(JEX_INSTALLED_STATIC jexRtl jexImaging jexOCR jexImageIO jexReaderStatic)
set(JEX_INSTALLED_SHARED jexRtlShared jexImagingShared jexOCRShared jexImageIOShared jexReaderShared)
# TjexOCR::About lives in the about-box library, with the controls and the
# system services it stands on.
if(TARGET jexAbout)
  jex_shared_library(jexSystemShared jexSystem system DEPENDS jexRtlShared)
  jex_shared_library(jexVclShared jexVcl vcl DEPENDS jexRtlShared)
  jex_shared_library(jexAboutShared jexAbout about
    DEPENDS jexRtlShared jexImagingShared jexOCRShared jexSystemShared jexVclShared)
  list(APPEND JEX_INSTALLED_STATIC jexSystem jexVcl jexAbout)
  list(APPEND JEX_INSTALLED_SHARED jexSystemShared jexVclShared jexAboutShared)
endif()
# The static archives keep their in-tree names; the CMake package exports
# the shared libraries (static linking goes through pkg-config --static).
install(TARGETS ${JEX_INSTALLED_STATIC} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${JEX_INSTALLED_SHARED} EXPORT jexOCRTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/jexocr)
install(EXPORT jexOCRTargets NAMESPACE jex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/jexOCR)

# Public headers: each installed library's include folder (their src folders
# hold the internal ones); platform, imaging and engine install their own.
foreach(dir imageio reader)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/jexocr)
endforeach()
if(TARGET jexAbout)
  foreach(dir system vcl about)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/jexocr)
  endforeach()
endif()

# The built-in library, which the tool trains at build time and also embeds.
if(TARGET jexocr-builtin-library)
  install(FILES ${PROJECT_BINARY_DIR}/tools/builtin/builtin.jexocr DESTINATION ${JEX_DATA_DESTINATION})
endif()

include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/jexOCRConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/jexOCRConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/jexOCR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/jexOCRConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/jexOCRConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/jexOCRConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/jexOCR)

# pkg-config files find their prefix from their own folder, so an install
# with --prefix P (or a copied tree) needs no edit.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(JEX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(JEX_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(JEX_PC_PREFIX "\${pcfiledir}/${up}")
  set(JEX_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(JEX_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/jexocr")
else()
  set(JEX_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/jexocr")
endif()
jex_private_deps(JEX_PC_OCR_REQUIRES JEX_PC_OCR_LIBS link jexRtl jexImaging jexOCR)
jex_private_deps(JEX_PC_READER_REQUIRES JEX_PC_READER_LIBS link jexImageIO jexReaderCore)
set(pcfiles jexocr jexreader)
if(TARGET jexAbout)
  jex_private_deps(JEX_PC_ABOUT_REQUIRES JEX_PC_ABOUT_LIBS link jexSystem jexVcl jexAbout)
  list(APPEND pcfiles jexocr-about)
endif()
foreach(pc ${pcfiles})
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
