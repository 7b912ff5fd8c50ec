cmake_minimum_required(VERSION 3.20)
# Installs the build tree into a scratch prefix, checks what was installed,
# then builds a program that reads a PNG through the reading library in each
# way the package offers: CMake's find_package, and pkg-config (shared, and
# static with --static). Each must read the page exactly as the installed
# tool does: the same text and the same word boxes.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
# The installed tool and the consumers read with the installed font set, and
# only with it: not with fonts a user added to their own folder.
set(ENV{JEXOCR_FONT_PATH} "${prefix}/share/jexocr/fonts")
set(libdir ${prefix}/${LIBDIR})

function(run what)
  execute_process(${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("install" COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})

# Every library shared under its SONAME and static; the headers; the data.
string(REGEX MATCH "^[0-9]+\\.[0-9]+" soversion ${VERSION})
foreach(lib jexRtl jexImaging jexOCR jexImageIO jexReader jexAbout jexVcl jexSystem)
  foreach(file lib${lib}.so.${soversion} lib${lib}.a)
    if(NOT EXISTS ${libdir}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
endforeach()
foreach(file include/jexocr/jexOCR.h include/jexocr/jexReader.h include/jexocr/ReaderError.h
    include/jexocr/jexImageIO.h include/jexocr/jexImage.h share/jexocr/builtin.jexocr)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# A second copy of our code in a shared library (a static archive pulled in
# where the shared one should have served) would split its globals in two.
run("symbol check" COMMAND sh -c
  "for f in '${libdir}'/libjex*.so\ndo nm -D --defined-only \"$f\" | awk '$2 ~ /^[TDBR]$/ {print $3}'\ndone | sort | uniq -d")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "defined in more than one installed library:\n${out}")
endif()

# What the installed tool reads: the text, then "word left top width height text" per word.
set(page ${SOURCE_DIR}/examples/paragraph.png)
run("jexocr read" COMMAND ${prefix}/bin/jexocr read ${page})
set(want "${out}")
run("jexocr read -f tsv" COMMAND sh -c
  "'${prefix}/bin/jexocr' read -f tsv '${page}' | awk -F'\\t' '$1 == 5 {print \"word\", $7, $8, $9, $10, $12}'")
string(APPEND want "${out}")
if(NOT want MATCHES "word 1")
  message(FATAL_ERROR "the tool's TSV has no words:\n${want}")
endif()

function(check_reads what program)
  run("${what}" COMMAND ${CMAKE_COMMAND} -E env ${ARGN} ${program} ${page})
  string(REGEX REPLACE "about: [^\n]*\n" "" words "${out}")
  if(NOT words STREQUAL want)
    message(FATAL_ERROR "${what} read\n${words}\nwhere the tool read\n${want}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(sanitize "")
if(SANITIZE)
  set(sanitize -fsanitize=address,undefined)
endif()

# CMake: find_package, at the compiler's default language standard.
set(flags "")
if(SANITIZE)
  set(flags "-DCMAKE_CXX_FLAGS=${sanitize}" "-DCMAKE_EXE_LINKER_FLAGS=${sanitize}")
endif()
run("configure" COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DJEX_VERSION=${VERSION} ${flags})
run("build" COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
# The built-in library is found beside the installed library, not through JEXOCR_DATA.
check_reads("find_package consumer" ${WORK_DIR}/build/consumer --unset=JEXOCR_DATA)
if(NOT out MATCHES "about: [^\n]*ran out of scripted input")
  message(FATAL_ERROR "the about box did not open:\n${out}")
endif()

# pkg-config: paths inside the prefix, whatever prefix the build was configured for.
set(pkgenv PKG_CONFIG_PATH=${libdir}/pkgconfig)
run("pkg-config" COMMAND ${CMAKE_COMMAND} -E env ${pkgenv} ${PKG_CONFIG} --cflags --libs jexreader jexocr-about)
separate_arguments(shared_flags UNIX_COMMAND "${out}")
set(ours "")
foreach(flag ${shared_flags})
  if(flag MATCHES "^-[IL](.*/pkgconfig/.*)$")
    file(REAL_PATH "${CMAKE_MATCH_1}" dir)
    list(APPEND ours "${dir}")
  endif()
endforeach()
file(REAL_PATH "${prefix}/include/jexocr" include_dir)
file(REAL_PATH "${libdir}" lib_dir)
if(NOT include_dir IN_LIST ours OR NOT lib_dir IN_LIST ours)
  message(FATAL_ERROR "pkg-config does not point into ${prefix}: ${out}")
endif()
run("pkg-config shared build" COMMAND ${CXX} ${sanitize} -DJEX_WITH_ABOUT
  ${SOURCE_DIR}/tests/install/consumer/main.cpp ${shared_flags} -o ${WORK_DIR}/reader-shared)
check_reads("pkg-config shared consumer" ${WORK_DIR}/reader-shared --unset=JEXOCR_DATA LD_LIBRARY_PATH=${libdir})

# Static: the archives alone in the first folder searched, so that every
# third-party library must come from Requires.private and Libs.private.
file(GLOB archives ${libdir}/libjex*.a)
file(COPY ${archives} DESTINATION ${WORK_DIR}/static)
run("pkg-config --static" COMMAND ${CMAKE_COMMAND} -E env ${pkgenv} ${PKG_CONFIG} --static --cflags --libs jexreader)
separate_arguments(static_flags UNIX_COMMAND "${out}")
run("pkg-config static build" COMMAND ${CXX} ${sanitize} ${SOURCE_DIR}/tests/install/consumer/main.cpp
  -L${WORK_DIR}/static ${static_flags} -o ${WORK_DIR}/reader-static)
run("static dependencies" COMMAND sh -c "ldd '${WORK_DIR}/reader-static' | grep libjex || true")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "the static consumer loads shared libraries of ours:\n${out}")
endif()
check_reads("pkg-config static consumer" ${WORK_DIR}/reader-static JEXOCR_DATA=${prefix}/share/jexocr)
