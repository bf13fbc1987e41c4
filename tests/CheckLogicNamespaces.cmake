# Every business type and free function of a logic folder lives in that folder's namespace, so two
# folders can never define the same name in one linked program. A header directly in one of the
# FOLDERS (given as "a|b|c", each "folder" or "folder=namespace" where the namespace is not named
# for the folder) may keep at file scope only what declares nothing of its own: preprocessor
# lines, comments, forward declarations of other folders' types, metatype declarations and the
# namespaces themselves. Everything else at file scope fails this check.
#
# A namespace opened at file scope is the folder's own, or one of the folder's helper namespaces
# (one no folder is named for and no other folder opens at file scope: its names are still the
# folder's alone). Inside another folder's namespace (`namespace trade {` in finance/) a header
# only forward-declares; anything it declares there fails the check, and so does a helper
# namespace two folders open.
#
# A header that cannot move yet is listed below (none is now, the list only shrinks); a listed
# header that no longer declares anything at file scope fails the check until it is taken off.
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
set(not_yet_moved)
string(REPLACE "|" ";" entries "${FOLDERS}")
set(folders "")
set(folder_namespaces "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^([^=]+)=(.+)$")
    set(folder "${CMAKE_MATCH_1}")
    set(namespace_of_${folder} "${CMAKE_MATCH_2}")
  else()
    set(folder "${entry}")
    set(namespace_of_${folder} "${entry}")
  endif()
  list(APPEND folders "${folder}")
  list(APPEND folder_namespaces "${namespace_of_${folder}}")
endforeach()
set(offenders "")
set(clean_but_listed "")
set(helper_namespaces "")
foreach(folder IN LISTS folders)
  set(own "${namespace_of_${folder}}")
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
    set(foreign "") # the other folder's namespace the line is in, at any depth
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*" "" code "${line}")
      string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" code "${code}")
      string(REGEX REPLACE "'([^'\\\\]|\\\\.)*'" "''" code "${code}")
      string(STRIP "${code}" code)
      if(depth EQUAL 0 AND code MATCHES "^namespace[ \t]+([A-Za-z_][A-Za-z_0-9]*)")
        set(opened "${CMAKE_MATCH_1}")
        if(opened STREQUAL own)
          set(foreign "")
        elseif(opened IN_LIST folder_namespaces)
          set(foreign "${opened}")
        else()
          # A helper namespace of the folder: its names must be the folder's alone.
          set(foreign "")
          list(APPEND helper_namespaces "${opened}=${folder}=${header}")
        endif()
      elseif(NOT foreign STREQUAL "" AND depth GREATER 0 AND NOT code STREQUAL ""
             AND NOT code MATCHES "^#"
             AND NOT code MATCHES "^namespace([ \t]+[A-Za-z_][A-Za-z_0-9:]*)?[ \t]*{"
             AND NOT code MATCHES "^}"
             AND NOT code MATCHES "^(class|struct)[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*<semicolon>$"
             AND NOT code MATCHES "^enum[ \t]+class[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*(:[ \t]*[A-Za-z_0-9:]+[ \t]*)?<semicolon>$")
        string(STRIP "${line}" shown)
        string(APPEND header_offenders "\n  ${header}:${number}: in namespace ${foreign}: ${shown}")
      endif()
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
      if(depth EQUAL 0)
        set(foreign "")
      endif()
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
# A helper namespace opened by two folders would let both define one name.
set(helper_owner_names "")
foreach(entry IN LISTS helper_namespaces)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 helper)
  list(GET parts 1 folder)
  list(GET parts 2 header)
  if(DEFINED helper_owner_${helper} AND NOT helper_owner_${helper} STREQUAL folder)
    string(APPEND offenders
           "\n  ${header}: namespace ${helper} is also ${helper_owner_${helper}}'s (${helper_header_${helper}})")
  elseif(NOT DEFINED helper_owner_${helper})
    set(helper_owner_${helper} "${folder}")
    set(helper_header_${helper} "${header}")
  endif()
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
