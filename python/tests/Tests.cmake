# The package's pytest suites, one CTest test per file, over the package as
# the build lays it out.
execute_process(COMMAND ${Python_EXECUTABLE} -c "import pytest, numpy, PIL"
  RESULT_VARIABLE JEX_PYTEST_MISSING OUTPUT_QUIET ERROR_QUIET)
if(JEX_PYTEST_MISSING)
  message(WARNING "pytest, numpy or PIL missing for ${Python_EXECUTABLE} (install python3-pytest, python3-numpy, "
                  "python3-pil): the Python tests are not registered")
  return()
endif()
set(env PYTHONPATH=${CMAKE_CURRENT_BINARY_DIR} PYTHONDONTWRITEBYTECODE=1
  JEX_SOURCE_DIR=${PROJECT_SOURCE_DIR})
if(TARGET jexocr)
  list(APPEND env JEXOCR_TOOL=$<TARGET_FILE:jexocr>)
endif()
if(JEX_SANITIZE)
  # The interpreter is not instrumented, so the sanitizer runtime must be
  # loaded before anything else, and the C++ runtime with it: the runtime's
  # throw interceptor finds the real __cxa_throw only in a library loaded at
  # start. Its leak check would report the interpreter's own allocations
  # that live until exit.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE JEX_LIBASAN OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
    OUTPUT_VARIABLE JEX_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND env "LD_PRELOAD=${JEX_LIBASAN}:${JEX_LIBSTDCXX}" ASAN_OPTIONS=detect_leaks=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
endif()
# The top level enables testing only after the parts around the engine.
enable_testing()
file(GLOB JEX_PYTHON_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(test ${JEX_PYTHON_TESTS})
  get_filename_component(name ${test} NAME_WE)
  add_test(NAME python_${name}
    COMMAND ${Python_EXECUTABLE} -m pytest -q -p no:cacheprovider -o python_files=test_*.py ${test})
  set_tests_properties(python_${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endforeach()
