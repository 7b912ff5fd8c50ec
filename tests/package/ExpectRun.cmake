# Runs COMMAND (a ;-list) and fails unless it exits with 0, its standard
# output matches STDOUT_REGEX and its standard error matches STDERR_REGEX.
# PASS_REGULAR_EXPRESSION alone would let a test pass on a failing program.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "exit status ${rc}\n--- stdout:\n${out}--- stderr:\n${err}")
endif()
if(NOT out MATCHES "${STDOUT_REGEX}")
  message(FATAL_ERROR "standard output does not match\n${STDOUT_REGEX}\n--- stdout:\n${out}")
endif()
if(NOT err MATCHES "${STDERR_REGEX}")
  message(FATAL_ERROR "standard error does not match\n${STDERR_REGEX}\n--- stderr:\n${err}")
endif()
