# Run at build time (cmake -P): lists the suites of a GoogleTest program and writes a CTest file
# with one case per suite, which runs that suite's tests in one process.
#   -DTEST_EXE=... -DPREFIX=... -DWORK_DIR=... -DOUT=...
execute_process(COMMAND "${TEST_EXE}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status TIMEOUT 30)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suites start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."); their
  # tests are indented below them.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script "add_test([==[${PREFIX}${suite}]==] [==[${TEST_EXE}]==] "
                         "[==[--gtest_filter=${suite}.*]==])\n"
                         "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES "
                         "WORKING_DIRECTORY [==[${WORK_DIR}]==])\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${TEST_EXE} lists no tests")
endif()
file(WRITE "${OUT}" "${script}")
