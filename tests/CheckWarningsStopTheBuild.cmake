# A warning stops the build: a file compiled with the options every target of the suite gets
# builds while it is clean and fails once a warning is planted into it (an unused variable, the
# kind that once landed unseen).
#
# COMPILER: the C++ compiler; OPTIONS: the suite's warning options; WORK: a scratch folder.
file(MAKE_DIRECTORY "${WORK}")
set(clean "int answer(int value)\n{\n    return value * 2;\n}\n")
set(planted "int answer(int value)\n{\n    int unused = value;\n    return value * 2;\n}\n")

foreach(kind IN ITEMS clean planted)
  file(WRITE "${WORK}/${kind}.cpp" "${${kind}}")
  execute_process(COMMAND "${COMPILER}" ${OPTIONS} -std=c++17 -c "${WORK}/${kind}.cpp"
                          -o "${WORK}/${kind}.o"
                  RESULT_VARIABLE rc_${kind} OUTPUT_VARIABLE out_${kind} ERROR_VARIABLE out_${kind})
endforeach()

if(NOT rc_clean EQUAL 0)
  message(FATAL_ERROR "the clean file does not build with the suite's options:\n${out_clean}")
endif()
if(rc_planted EQUAL 0)
  message(FATAL_ERROR "a planted unused variable builds with the suite's options (${OPTIONS})")
endif()
if(NOT out_planted MATCHES "unused-variable")
  message(FATAL_ERROR "the planted file failed for another reason:\n${out_planted}")
endif()
