# Every business type and free function of a logic folder lives in that folder's namespace, so two
# folders can never define the same name in one linked program. A header directly in one of the
# FOLDERS (given as "a|b|c") may keep at file scope only what declares nothing of its own:
# preprocessor lines, comments, forward declarations of other folders' types, metatype
# declarations and the namespaces themselves. Everything else at file scope fails this check.
#
# A header that cannot move yet is listed below (none is now, the list only shrinks); a listed
# header that no longer declares anything at file scope fails the check until it is taken off.
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
set(not_yet_moved)
string(REPLACE "|" ";" folders "${FOLDERS}")
set(offenders "")
set(clean_but_listed "")
foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h")
  foreach(header IN LISTS headers)
    file(READ "${SOURCE_DIR}/${header}" text)
    # Semicolons and brackets would be read as list syntax; the check needs neither as such.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\\\n" " " text "${text}")
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(depth 0)
    set(number 0)
    set(header_offenders "")
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*" "" code "${line}")
      string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")
      string(REGEX REPLACE "'([^'\\\\]|\\\\.)*'" "''" code "${code}")
      string(STRIP "${code}" code)
      if(depth EQUAL 0 AND NOT code STREQUAL ""
         AND NOT code MATCHES "^#"
         AND NOT code MATCHES "^namespace([ \t]+[A-Za-z_][A-Za-z_0-9:]*)?[ \t]*{"
         AND NOT code MATCHES "^}"
         AND NOT code MATCHES "^(class|struct)[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*<semicolon>$"
         AND NOT code MATCHES "^Q_DECLARE_[A-Z_]+\\(")
        string(STRIP "${line}" shown)
        string(APPEND header_offenders "\n  ${header}:${number}: ${shown}")
      endif()
      string(REGEX REPLACE "[^{]" "" opened "${code}")
      string(REGEX REPLACE "[^}]" "" closed "${code}")
      string(LENGTH "${opened}" opens)
      string(LENGTH "${closed}" closes)
      math(EXPR depth "${depth} + ${opens} - ${closes}")
    endforeach()
    if(header IN_LIST not_yet_moved)
      if(header_offenders STREQUAL "")
        string(APPEND clean_but_listed "\n  ${header}")
      endif()
    else()
      string(APPEND offenders "${header_offenders}")
    endif()
  endforeach()
endforeach()
if(clean_but_listed)
  message(FATAL_ERROR "now in its namespace; take it off the list in this check:${clean_but_listed}")
endif()
if(offenders)
  string(REPLACE "<semicolon>" ";" offenders "${offenders}")
  string(REPLACE "<open>" "[" offenders "${offenders}")
  string(REPLACE "<close>" "]" offenders "${offenders}")
  message(FATAL_ERROR "declared outside the folder's namespace:${offenders}")
endif()
