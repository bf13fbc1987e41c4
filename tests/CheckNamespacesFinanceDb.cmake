# The logic headers of finance/ and db/ declare their types and free functions inside a
# namespace (`finance::`, `db::`, or a namespace of their own such as `portfolio::`), so a
# name of one folder cannot meet a name of another in a linked program. A class, struct,
# union, enum, type alias or free function declared at file scope of such a header fails
# this check; forward declarations of types defined elsewhere are not new names.
#
# The database layer's own vocabulary stays at file scope on purpose: the connection, the
# transaction, the query, its error and the exact decimal types are used by nearly every
# file of the suite, and their names are the ones the whole code base is written in.
cmake_policy(SET CMP0057 NEW)
set(file_scope_vocabulary ConnectParams Database EventCallback Transaction TransactionScope
                          Query DbError FixedDecimal Decimal Rate)
# Still at file scope, to be moved into `db::` with their callers; nothing is added here.
set(not_yet_in_db DatabaseFacts readDatabaseFacts errorText nextKey generatorNext textOrNull
                  ParsedSql parseNamedParameters handTerminationSignalsTo engineShutdownRefused
                  holdTerminationSignals terminationSignalsHeld commitOrRollBack)
file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/finance/*.h" "${SOURCE_DIR}/db/*.h")
if(NOT headers)
  message(FATAL_ERROR "no headers found under ${SOURCE_DIR}")
endif()
set(offenders "")
foreach(header IN LISTS headers)
  file(READ "${SOURCE_DIR}/${header}" text)
  # Comments, string and character literals say nothing about scope; brackets and
  # semicolons would confuse the list the text is split into.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "'[^'\n]*'" "''" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE ";" "@" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(depth 0)
  set(previous "")
  foreach(line IN LISTS lines)
    if(depth EQUAL 0)
      set(name "")
      # A definition: no semicolon right after the name, or a body or base list on the line.
      if(line MATCHES "^(template[ \t]*<[^>]*>[ \t]*)?(class|struct|union|enum)([ \t]+class)?[ \t]+([A-Za-z_][A-Za-z_0-9]*)([^@]*)$")
        set(name "${CMAKE_MATCH_4}")
      elseif(line MATCHES "^(template[ \t]*<[^>]*>[ \t]*)?(class|struct|union|enum)([ \t]+class)?[ \t]+([A-Za-z_][A-Za-z_0-9]*)(.*[{:].*)$")
        set(name "${CMAKE_MATCH_4}")
      elseif(line MATCHES "^(using|typedef)[ \t]+([A-Za-z_][A-Za-z_0-9]*)[ \t]*=")
        set(name "${CMAKE_MATCH_2}")
      elseif(line MATCHES "^[A-Za-z_][^=(]*[ \t*&]([A-Za-z_][A-Za-z_0-9]*)[ \t]*\\(")
        set(name "${CMAKE_MATCH_1}")
        if(line MATCHES "^(return|if|while|for|switch|else|case|namespace|Q_)")
          set(name "")
        endif()
      elseif(previous MATCHES "^[A-Za-z_][A-Za-z_0-9:<>, \t*&]*[A-Za-z_0-9>*&]$"
             AND line MATCHES "^([A-Za-z_][A-Za-z_0-9]*)[ \t]*\\(")
        # The return type on a line of its own.
        set(name "${CMAKE_MATCH_1}")
        if(name MATCHES "^Q_")
          set(name "")
        endif()
      elseif(line MATCHES "^[A-Za-z_][^(]*[ \t*&]operator[ \t]*[^ \t(A-Za-z_]+[ \t]*\\(")
        set(name "operator")
      endif()
      if(header MATCHES "^db/" AND name IN_LIST not_yet_in_db)
        set(name "")
      endif()
      if(NOT name STREQUAL "" AND NOT name IN_LIST file_scope_vocabulary)
        string(REPLACE "@" ";" shown "${line}")
        string(STRIP "${shown}" shown)
        list(APPEND offenders "${header}: ${shown}")
      endif()
    endif()
    set(previous "${line}")
    string(REGEX REPLACE "[^{]" "" opens "${line}")
    string(REGEX REPLACE "[^}]" "" closes "${line}")
    string(LENGTH "${opens}" open_count)
    string(LENGTH "${closes}" close_count)
    math(EXPR depth "${depth} + ${open_count} - ${close_count}")
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  string(REPLACE "@" ";" offenders "${offenders}")
  message(FATAL_ERROR "declared outside a namespace in a finance/ or db/ header:\n${offenders}")
endif()
