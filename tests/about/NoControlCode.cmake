# Fails when PROGRAM defines any symbol of the controls (namespace vcl, N3vcl
# once mangled) or of the about unit: the tool is to load those from its
# module when asked.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} --defined-only ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "nm failed: ${err}")
endif()
string(REGEX MATCHALL "[^\n]*(N3vcl|TURLLabel|TjexOCRAboutBox)[^\n]*" found "${symbols}")
list(LENGTH found count)
if(count GREATER 0)
  list(SUBLIST found 0 5 some)
  string(REPLACE ";" "\n" some "${some}")
  message(FATAL_ERROR "${PROGRAM} carries ${count} symbols of the controls, for example\n${some}")
endif()
