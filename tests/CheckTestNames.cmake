# Fails when a test program lists a test whose parameter prints as raw memory
# ("N-byte object <...>"): such names change from build to build and say nothing.
# Run by ctest with -DPROGRAMS=<program>|<program>...
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(unreadable "")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${rc})")
  endif()
  string(REGEX MATCHALL "[^\n]*([0-9]+-byte object <|object <)[^\n]*" found "${listing}")
  foreach(line IN LISTS found)
    string(APPEND unreadable "  ${program}: ${line}\n")
  endforeach()
endforeach()
if(unreadable)
  message(FATAL_ERROR "Parameters without a readable name (give them a PrintTo):\n${unreadable}")
endif()
