# The notes name only files and folders that exist: every path in backquotes that starts with a
# folder of the sources (`trade/IrsFatPosting.cpp`, `core/StandardMessages`, a test's file named
# from tests/ or from its folder below it) is found in the tree, as written or as the .h/.cpp
# pair it names. A note left behind by a rename fails here.
#
# SOURCE_DIR: the sources.
set(tops tests bench core db platform stock finance expense trade admin updater designer apps data
         scripts cmake)
string(REPLACE ";" "|" top_pattern "${tops}")
file(GLOB notes "${SOURCE_DIR}/docs/*.md")
list(APPEND notes "${SOURCE_DIR}/README.md")
set(missing "")
foreach(note IN LISTS notes)
  file(READ "${note}" text)
  string(REGEX MATCHALL "`(${top_pattern})/[A-Za-z0-9_./*-]*`" paths "${text}")
  list(REMOVE_DUPLICATES paths)
  foreach(quoted IN LISTS paths)
    string(REPLACE "`" "" path "${quoted}")
    string(REGEX REPLACE "/$" "" path "${path}")
    set(found FALSE)
    foreach(candidate IN ITEMS "${path}" "${path}.h" "${path}.cpp" "tests/${path}"
                               "tests/${path}.cpp" "tests/${path}.h")
      file(GLOB hits "${SOURCE_DIR}/${candidate}")
      if(hits)
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      get_filename_component(name "${note}" NAME)
      list(APPEND missing "${name}: ${path}")
    endif()
  endforeach()
endforeach()
if(missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "the notes name paths that are not in the tree:\n  ${missing}")
endif()
