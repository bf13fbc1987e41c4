# A window prints one way and tells an error one way. A report template is named by its file
# name; only platform/report/ReportFiles spells the template folder (a literal "FRF" as a folder:
# "FRF", ".\FRF\", "./FRF/", "FRF/", any letter case). No window loads a template itself: the
# template is found, loaded and filled by buildFilledTemplate or previewFilledTemplate
# (core/ui/ReportPreviewing), which tell a missing one; no window looks for one with
# findReportTemplate either. No message box is handed an exception's text as its whole message
# (e.what(), e.message(), errorText(e)): core::showError(e) tells it under the standard caption
# with "Hata :", a refusal under its own. Comments and tests aside.
#
# An exception that carries the clerk's own words, shown as they are, is listed here with its
# reason; each source listed may have one such box.
set(own_words
    # DbCredentialsRefused: the words that say how to mend a password file others can read.
    admin/ui/dmUn.cpp)
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
cmake_policy(SET CMP0009 NEW) # GLOB_RECURSE does not follow links
# The report itself and the one way windows print through are where a template is loaded.
set(loaders core/ui/ReportPreviewing.cpp platform/ui/report/Report.cpp)
set(offenders "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests)/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  # Semicolons and brackets would be read as list syntax; the check needs neither as such.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(code_lines "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "^[ \t]*//.*" "" code "${line}")
    string(REGEX REPLACE "[ \t]//[^\"]*$" "" code "${code}")
    string(APPEND code_lines " ${code}")
    if(NOT source STREQUAL "platform/report/ReportFiles.cpp"
       AND code MATCHES "([\"/\\\\][Ff][Rr][Ff][/\\\\]|[/\\\\][Ff][Rr][Ff]\"|\"FRF\")")
      string(STRIP "${line}" shown)
      string(APPEND offenders "\n  ${source}:${number}: template folder spelled: ${shown}")
    endif()
    if(source MATCHES "(^|/)ui/" AND NOT source IN_LIST loaders
       AND code MATCHES "((\\.|->)load\\([^)]*[Pp]rogramFolder|findReportTemplate\\()")
      string(STRIP "${line}" shown)
      string(APPEND offenders "\n  ${source}:${number}: template loaded by hand: ${shown}")
    endif()
  endforeach()
  # A box's message may start on the line after the call; the calls are read as one text.
  set(box "(ShowMsgBox|QMessageBox::[a-z]+)\\(")
  set(before_text "([^,]*,[^,]*,)?[ \t]*")
  set(raw "(QString::from[A-Za-z0-9]+\\()?[A-Za-z_]+(\\.|->)(what|message)\\(\\)\\)?")
  set(raw_db "((db|core)::)?(errorText|shownErrorText)\\([A-Za-z_]+\\)")
  string(REGEX MATCHALL "${box}[ \t]*(${raw}|${raw_db})[ \t]*[,)]" fed "${code_lines}")
  string(REGEX MATCHALL "QMessageBox::[a-z]+\\(${before_text}(${raw}|${raw_db})[ \t]*[,)]"
         fed_qt "${code_lines}")
  list(LENGTH fed hits)
  if(source IN_LIST own_words AND hits EQUAL 1)
    set(fed "")
  endif()
  foreach(hit IN LISTS fed fed_qt)
    string(APPEND offenders "\n  ${source}: message box fed an exception's text: ${hit}")
  endforeach()
endforeach()
if(offenders)
  string(REPLACE "<semicolon>" ";" offenders "${offenders}")
  string(REPLACE "<open>" "[" offenders "${offenders}")
  string(REPLACE "<close>" "]" offenders "${offenders}")
  message(FATAL_ERROR "printing or error boxes outside their one way (find and load templates "
                      "through core/ui/ReportPreviewing, tell a caught exception with "
                      "core::showError):${offenders}")
endif()
