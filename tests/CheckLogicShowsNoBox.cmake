# Logic returns what to tell, or tells it through the core::Teller its window hands it; the
# window shows it. So no file outside ui/ calls ShowMsgBox except the message code itself (the
# box, the standard messages, questions, refusals, the box teller), the last-resort exception
# net and a program's main. Comment lines are not counted.
#
# A file that would have to keep calling it is listed in not_yet_told (empty now); a listed file
# that no longer calls it fails the check until it is taken off, so the list only shrinks.
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
cmake_policy(SET CMP0009 NEW) # the recursive listing does not follow links
set(message_code
    core/MsgBox.h
    core/MsgBox.cpp
    core/StandardMessages.cpp
    core/Question.cpp
    core/Refusal.cpp
    core/BoxTeller.cpp
    core/SafetyNet.cpp)
set(not_yet_told)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(offenders "")
set(clean_but_listed "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/" OR source MATCHES "(^|/)ui/"
     OR source MATCHES "^apps/[^/]+/main\\.cpp$" OR source IN_LIST message_code)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" hits ENCODING UTF-8 REGEX "ShowMsgBox[ \t]*\\(")
  set(calls "")
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    if(NOT hit MATCHES "^//")
      string(APPEND calls "\n    ${hit}")
    endif()
  endforeach()
  if(source IN_LIST not_yet_told)
    if(calls STREQUAL "")
      string(APPEND clean_but_listed "\n  ${source}")
    endif()
  elseif(NOT calls STREQUAL "")
    string(APPEND offenders "\n  ${source}:${calls}")
  endif()
endforeach()
foreach(source IN LISTS not_yet_told)
  if(NOT EXISTS "${SOURCE_DIR}/${source}")
    string(APPEND clean_but_listed "\n  ${source} (gone)")
  endif()
endforeach()
if(NOT offenders STREQUAL "")
  message(FATAL_ERROR "logic files that show a message box themselves:${offenders}")
endif()
if(NOT clean_but_listed STREQUAL "")
  message(FATAL_ERROR "listed as still showing boxes but no longer do; take them off the list:"
                      "${clean_but_listed}")
endif()
