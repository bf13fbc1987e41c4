# An error is told in one way: "Hata :" and its text are put together by errorMessage
# (core/StandardMessages), which showError uses. A source that builds the words itself would
# drift from it, so any other line of the programs that spells them out fails this check;
# comments that name the words and tests that expect them are not building them.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests)/" OR source STREQUAL "core/StandardMessages.cpp")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "\"Hata :")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "\"Hata :")
      string(STRIP "${line}" line)
      string(APPEND offenders "\n${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "error texts built by hand (use showError or errorMessage from "
                      "core/StandardMessages):${offenders}")
endif()
