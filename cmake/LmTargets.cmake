# Helpers shared by every folder's CMakeLists.

# The host preferences every test starts with (see lm_test).
set(LM_TEST_PREFERENCES "HttpPort=0,LmPort=0")
# The leak checker's settings for test programs in a sanitizer build (see
# lm_test); elsewhere they are not read.
set(LM_TEST_LSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-third-party.supp:print_suppressions=0:exitcode=23")

# lm_library(NAME SOURCES... [DEPS targets...]): a static library of one folder,
# built position-independent so it can go into the module.
function(lm_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${ARG_PUBLIC_INCLUDES})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# lm_test(NAME SOURCES... [LIBS targets...] [ENV VAR=VALUE...]): a GoogleTest
# program; its tests are registered with CTest one by one.
function(lm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    LM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # A module started by a test listens on ports the system picks, never on
  # the default ones: other test runs on the machine hold theirs.
  # In a sanitizer build the leaks of the window system's libraries are not
  # ours (tests/lsan-third-party.supp) and any other leak fails the test;
  # the suppressions used are not listed, as tests read programs' error
  # output. Elsewhere the setting is not read.
  set(env "KALDOR_PREFERENCES=${LM_TEST_PREFERENCES}"
    "LSAN_OPTIONS=${LM_TEST_LSAN_OPTIONS}" ${ARG_ENV})
  # The programs start through `cmake -E env`, which sets these both for the
  # tests and for the listing of them: a test's ENVIRONMENT property would
  # keep only its first variable here (test discovery when the tests run
  # splits the list into separate properties).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# lm_lmhost_test(NAME PROGRAM EXIT [ARGS args...]): lmhost runs data/PROGRAM in
# the folder's data/ and must print data/<PROGRAM without .m>.out and end
# with status EXIT (tests/host/RunLmhost.cmake compares them).
function(lm_lmhost_test name program exit)
  cmake_parse_arguments(ARG "" "" "ARGS" ${ARGN})
  if(NOT TARGET lmhost)
    return()
  endif()
  get_filename_component(stem ${program} NAME_WE)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DLMHOST=$<TARGET_FILE:lmhost> -DPROGRAM=${program} "-DARGS=${ARG_ARGS}"
      -DEXPECT_FILE=${CMAKE_CURRENT_SOURCE_DIR}/data/${stem}.out -DEXIT=${exit}
      -DWORKDIR=${CMAKE_CURRENT_SOURCE_DIR}/data -P ${CMAKE_SOURCE_DIR}/tests/host/RunLmhost.cmake)
endfunction()

# lm_bench(NAME SOURCES... [LIBS targets...]): a Google Benchmark program.
function(lm_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# lm_fuzzer(NAME SOURCES... [LIBS targets...]): a libFuzzer target (LM_FUZZ=ON, clang).
function(lm_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT LM_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# Copies a source folder into the build tree whenever its files change.
function(lm_stage_directory src dst target)
  # The folder exists in the build tree even while it has no files yet: the
  # module looks for it beside its own folder.
  file(MAKE_DIRECTORY ${dst})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${src} ${src}/*)
  set(outputs)
  foreach(f ${files})
    add_custom_command(OUTPUT ${dst}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src}/${f} ${dst}/${f}
      DEPENDS ${src}/${f})
    list(APPEND outputs ${dst}/${f})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# Adds the listed sub-folders of the current folder that hold a CMakeLists.txt,
# in the order given (dependencies first).
function(lm_add_subfolders)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# Adds every immediate sub-folder that holds a CMakeLists.txt (test trees).
function(lm_add_all_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(d ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${d} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
