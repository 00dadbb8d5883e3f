# Runs lmhost on a program file and checks its standard output and exit status.
execute_process(COMMAND ${LMHOST} ${PROGRAM}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(STRIP "${out}" out)
if(NOT out STREQUAL EXPECT)
  message(FATAL_ERROR "output:\n${out}\nexpected:\n${EXPECT}\nstderr:\n${err}")
endif()
if(NOT status EQUAL EXIT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT}")
endif()
