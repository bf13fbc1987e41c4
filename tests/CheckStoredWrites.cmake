# Every write over a stored row is checked where it writes. The walk reads every source of the
# logic folders (db, platform, core, stock, finance, expense, trade, admin, updater/update and
# their subfolders, windows aside) and finds each statement that changes or deletes stored rows
# (a text starting "update", "delete from", "update or insert" or "merge into"). Each one lies in
# a function (the definition it is written in) that either
#   - goes through the stored-state check: the function, or a function of the same file it
#     calls, calls core::requireUnchanged (the row locked, read again and compared with what the
#     clerk saw, refused in Turkish when it is gone or reads otherwise), or
#   - refuses a write that touched no row itself: it runs the statement through
#     core::writeOneRow or reads its rowsAffected() (the row is named in the statement, with the
#     state it must be in where the statement says it, and a count other than the one expected
#     is refused: "... bulunamadı (başka bir kullanıcı silmiş olabilir)"),
# or it is listed in StoredWrites.txt beside this script, one line per function and table
# ("<file> | <function> | <table> | <why no check is needed>"). The table is the word after the
# statement's opening words, "*" when the text goes on with a table named in code. A listed line
# that the walk no longer finds fails the check too, so the list only holds what is there.
#
# The walk prints every statement it found with how it is checked: `ctest -V -R StoredWrites`
# shows the whole list.
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
cmake_policy(SET CMP0009 NEW) # the recursive listing does not follow links
set(logic_folders db platform core stock finance expense trade admin updater/update)
if(NOT DEFINED LIST)
  set(LIST "${CMAKE_CURRENT_LIST_DIR}/StoredWrites.txt")
endif()

# The listed writes: "<file>|<function>|<table>" -> reason.
set(listed_keys "")
file(STRINGS "${LIST}" list_lines ENCODING UTF-8)
foreach(line IN LISTS list_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  string(REGEX MATCH "^([^|]+)\\|([^|]+)\\|([^|]+)\\|(.+)$" parsed "${line}")
  if(NOT parsed)
    message(FATAL_ERROR "StoredWrites.txt: not \"<file> | <function> | <table> | <why>\": ${line}")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" l_file)
  string(STRIP "${CMAKE_MATCH_2}" l_function)
  string(STRIP "${CMAKE_MATCH_3}" l_table)
  string(STRIP "${CMAKE_MATCH_4}" l_reason)
  if(l_reason STREQUAL "")
    message(FATAL_ERROR "StoredWrites.txt: a line without its reason: ${line}")
  endif()
  list(APPEND listed_keys "${l_file}|${l_function}|${l_table}")
endforeach()
set(used_keys "")

set(sources "")
foreach(folder IN LISTS logic_folders)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.cpp"
       "${SOURCE_DIR}/${folder}/*.h")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(write_start "\"[ \t]*([Uu][Pp][Dd][Aa][Tt][Ee][ \t]+[Oo][Rr][ \t]+[Ii][Nn][Ss][Ee][Rr][Tt][ \t]+[Ii][Nn][Tt][Oo]|[Uu][Pp][Dd][Aa][Tt][Ee]|[Dd][Ee][Ll][Ee][Tt][Ee][ \t]+[Ff][Rr][Oo][Mm]|[Mm][Ee][Rr][Gg][Ee][ \t]+[Ii][Nn][Tt][Oo])([ \t]+|\")")
set(report "")
set(offenders "")
set(count_checked 0)
set(count_counted 0)
set(count_listed 0)
foreach(source IN LISTS sources)
  if(source MATCHES "(^|/)ui/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  if(NOT text MATCHES "${write_start}")
    continue()
  endif()
  # One list entry per line: the characters a CMake list treats specially are set aside first.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\\" "<backslash>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  # The functions of the file: a definition starts with a line at the first column and its body
  # is the lines up to the "}" at the first column (clang-format indents nothing else there, the
  # namespaces' contents included). A one-line definition at the first column is a body alone.
  # Bodies are kept per file: a function of another file with the same name is another one.
  foreach(f IN LISTS functions)
    string(MAKE_C_IDENTIFIER "body_${f}" var)
    unset(${var})
  endforeach()
  set(functions "")
  set(header "")
  set(name "")
  set(body "")
  set(in_body FALSE)
  set(number 0)
  set(site_lines "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "^[ \t]*//.*" "" code "${line}")
    if(in_body)
      string(APPEND body "\n${code}")
      if(code MATCHES "^}")
        set(in_body FALSE)
        list(APPEND functions "${name}")
        string(MAKE_C_IDENTIFIER "body_${name}" var)
        set(${var} "${${var}}${body}")
        set(header "")
      endif()
    elseif(code MATCHES "^{")
      # The name is the word, qualified or not, just before the header's first "(".
      string(REGEX MATCH "(~?[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*)[ \t]*\\(" found
                   "${header}")
      if(found)
        set(name "${CMAKE_MATCH_1}")
      else()
        set(name "<file scope>")
      endif()
      if(header MATCHES "^[ \t]*(namespace|class|struct|enum|union)[ \t]" OR header MATCHES "=[ \t]*$")
        set(name "<file scope>")
      endif()
      set(in_body TRUE)
      set(body "${code}")
    elseif(code MATCHES "^[A-Za-z_~]")
      if(code MATCHES "^(namespace|class|struct|enum|union|template|using|#)" OR code MATCHES "<semicolon>[ \t]*$")
        set(header "")
      else()
        string(APPEND header " ${code}")
      endif()
      if(code MATCHES "^[^{]*\\([^{]*\\{.*}[ \t]*$")
        # A one-line definition.
        string(REGEX MATCH "(~?[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*)[ \t]*\\(" found
                     "${code}")
        set(name "${CMAKE_MATCH_1}")
        list(APPEND functions "${name}")
        string(MAKE_C_IDENTIFIER "body_${name}" var)
        set(${var} "${${var}}\n${code}")
        set(header "")
      endif()
    elseif(code MATCHES "^#" OR code STREQUAL "")
      # preprocessor lines and blank lines leave the header as it is
    elseif(NOT header STREQUAL "")
      # A header's parameters or an initializer going on over indented lines.
      string(APPEND header " ${code}")
      if(code MATCHES "<semicolon>[ \t]*$")
        set(header "")
      endif()
    endif()
    # A write statement: where it lies, which table, in which function.
    if(code MATCHES "${write_start}")
      string(REGEX MATCH "${write_start}([A-Za-z_][A-Za-z0-9_$]*)?" found "${code}")
      set(table "${CMAKE_MATCH_3}")
      if(table STREQUAL "" OR table MATCHES "^(SET|set|WHERE|where)$")
        set(table "*")
      endif()
      string(TOUPPER "${table}" table)
      if(in_body OR code MATCHES "^[^{]*\\([^{]*\\{.*}[ \t]*$")
        set(site_function "${name}")
      else()
        set(site_function "<file scope>")
      endif()
      string(STRIP "${code}" shown)
      list(APPEND site_lines "${number}|${site_function}|${table}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES functions)

  # The functions that check: those calling requireUnchanged or reading rowsAffected(), then
  # those calling one of them by name, until no more are found.
  set(checking "")
  set(counting "")
  list(REMOVE_ITEM functions "<file scope>")
  foreach(f IN LISTS functions)
    string(MAKE_C_IDENTIFIER "body_${f}" var)
    if(${var} MATCHES "requireUnchanged[ \t]*\\(")
      list(APPEND checking "${f}")
    elseif(${var} MATCHES "(rowsAffected|writeOneRow)[ \t]*\\(")
      list(APPEND counting "${f}")
    endif()
  endforeach()
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(f IN LISTS functions)
      if(f IN_LIST checking OR f IN_LIST counting OR f STREQUAL "<file scope>")
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "body_${f}" var)
      foreach(c IN LISTS checking counting)
        string(REGEX REPLACE ".*::" "" short "${c}")
        if(NOT short STREQUAL "<file scope>" AND ${var} MATCHES "(^|[^A-Za-z0-9_])${short}[ \t]*\\(")
          if(c IN_LIST checking)
            list(APPEND checking "${f}")
          else()
            list(APPEND counting "${f}")
          endif()
          set(grown TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()

  foreach(site IN LISTS site_lines)
    string(REPLACE "|" ";" parts "${site}")
    list(GET parts 0 at)
    list(GET parts 1 function)
    list(GET parts 2 table)
    set(key "${source}|${function}|${table}")
    if(function IN_LIST checking)
      set(how "stored-state check")
      math(EXPR count_checked "${count_checked} + 1")
    elseif(function IN_LIST counting)
      set(how "rows counted")
      math(EXPR count_counted "${count_counted} + 1")
    elseif(key IN_LIST listed_keys)
      set(how "listed")
      math(EXPR count_listed "${count_listed} + 1")
      list(APPEND used_keys "${key}")
    else()
      set(how "UNCHECKED")
      string(APPEND offenders "\n  ${source}:${at} | ${function} | ${table}")
    endif()
    string(APPEND report "\n  ${source}:${at} | ${function} | ${table}: ${how}")
  endforeach()
endforeach()

set(stale "")
foreach(key IN LISTS listed_keys)
  if(NOT key IN_LIST used_keys)
    string(REPLACE "|" " | " shown "${key}")
    string(APPEND stale "\n  ${shown}")
  endif()
endforeach()

math(EXPR total "${count_checked} + ${count_counted} + ${count_listed}")
message(STATUS "writes over stored rows in the logic folders:${report}")
message(STATUS "checked by the stored state: ${count_checked}, by the rows written: "
               "${count_counted}, listed with a reason: ${count_listed}")
if(NOT offenders STREQUAL "")
  message(FATAL_ERROR "writes over stored rows with no check and no line in StoredWrites.txt "
                      "(check the stored state where the function writes, or list it with the "
                      "reason it needs none):${offenders}")
endif()
if(NOT stale STREQUAL "")
  message(FATAL_ERROR "StoredWrites.txt lists writes the walk no longer finds; take them off:"
                      "${stale}")
endif()
