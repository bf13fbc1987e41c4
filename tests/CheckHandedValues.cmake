# Windows hand values to one another through constructors, options and return values: none
# writes a field of the session for another window to read, and no window class keeps a static
# value field for that purpose. A window may still set the session state it owns (the working
# date at start, the stock list's width, the connection settings, the company settings it edits).
# Scans the program sources so a window added anywhere later is covered.
cmake_policy(SET CMP0057 NEW)
set(session_state WorkDate StockListWidth LinkCfg CompanySettings)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*/ui/*.cpp" "${SOURCE_DIR}/*/ui/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build|tests|bench)/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" writes REGEX "session\\(\\)\\.[A-Za-z_]+[ \t]*=[^=]")
  foreach(line IN LISTS writes)
    string(REGEX MATCHALL "session\\(\\)\\.[A-Za-z_]+[ \t]*=[^=]" found "${line}")
    foreach(write IN LISTS found)
      string(REGEX REPLACE "session\\(\\)\\.([A-Za-z_]+).*" "\\1" field "${write}")
      if(NOT field IN_LIST session_state)
        list(APPEND offenders "${source}: session().${field}")
      endif()
    endforeach()
  endforeach()
  if(source MATCHES "\\.h$")
    file(STRINGS "${SOURCE_DIR}/${source}" statics
         REGEX "^[ \t]*static[ \t]+(int|bool|double|QString|QDate|(db::)?Decimal|qint16|qint32|qint64)[ \t]+[A-Za-z_]+[ \t]*(=[^;]*)?;")
    foreach(line IN LISTS statics)
      string(STRIP "${line}" line)
      if(NOT line STREQUAL "")
        list(APPEND offenders "${source}: ${line}")
      endif()
    endforeach()
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " listed "${offenders}")
  message(FATAL_ERROR "values handed between windows through the session or a static field:\n  ${listed}")
endif()
