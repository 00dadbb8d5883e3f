# Runs lmhost on a program file (in WORKDIR when given, with the lmhost
# options in ARGS, a ;-list) and checks its standard output (EXPECT, or the
# text of EXPECT_FILE) and exit status.
if(EXPECT_FILE)
  file(READ ${EXPECT_FILE} EXPECT)
endif()
if(NOT WORKDIR)
  set(WORKDIR .)
endif()
# The module listens on ports the system picks (see lm_test).
if(NOT DEFINED ENV{KALDOR_PREFERENCES})
  set(ENV{KALDOR_PREFERENCES} "HttpPort=0,LmPort=0")
endif()
# In a sanitizer build the leaks of the window system's libraries are not
# the module's (see the file), and any other leak fails the test whatever
# status it expects; elsewhere the setting is not read.
if(NOT DEFINED ENV{LSAN_OPTIONS})
  set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/../lsan-third-party.supp:print_suppressions=0:exitcode=23")
endif()
execute_process(COMMAND ${LMHOST} ${ARGS} ${PROGRAM} WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(STRIP "${out}" out)
string(STRIP "${EXPECT}" EXPECT)
if(NOT out STREQUAL EXPECT)
  message(FATAL_ERROR "output:\n${out}\nexpected:\n${EXPECT}\nstderr:\n${err}")
endif()
if(NOT status EQUAL EXIT)
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT}")
endif()
