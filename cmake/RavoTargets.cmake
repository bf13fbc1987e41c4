# moc only re-scans the headers it saw before, so a header added to a folder
# later would never be moc'ed in an incremental build: when the file list of a
# target changes, drop its moc stamp so the scan runs again.
function(ravo_rerun_moc_when_files_change name sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.list)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL "${sources}")
    file(WRITE ${list_file} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# One definition per name in a linked program. Two types of one name in two libraries share
# their template and inline code in a program that links both (the linker keeps one copy, sized
# for one of them), which corrupts memory at run time. Each library therefore carries GCC's
# intermediate code beside its machine code, and ravo_one_definition (top-level CMakeLists)
# merges every library whole at link time, where GCC compares the definitions of each name.
function(ravo_check_one_definition name)
  if(RAVO_DEFINITION_CHECK)
    target_compile_options(${name} PRIVATE -flto -ffat-lto-objects)
    set_property(GLOBAL APPEND PROPERTY RAVO_CHECKED_LIBRARIES ${name})
  endif()
endfunction()

# One static library per source folder: every .cpp/.h in the folder (not below it).
function(ravo_folder_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  ravo_rerun_moc_when_files_change(${name} "${sources}")
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  ravo_check_one_definition(${name})
endfunction()

# One test program per tests/ folder: every *Test.cpp in it, run by ctest test by test.
function(ravo_folder_tests name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_property(GLOBAL APPEND PROPERTY RAVO_TEST_PROGRAMS ${name})
  ravo_rerun_moc_when_files_change(${name} "${sources}")
  target_link_libraries(${name} PRIVATE ravo_testsupport ${ARG_LINKS})
  add_dependencies(${name} ravo_templates)
  include(GoogleTest)
  # Listing the tests starts the program: the sanitizer build on a busy machine needs more
  # than the default five seconds for that. The properties go in as name/value pairs, so a value
  # may not hold a list: the environment names only the platform (the program folder is the
  # test support's compiled-in default), and the label is the program, which lets CI pick whole
  # programs by name. A test under the sanitizers runs several times slower.
  if(RAVO_SANITIZE)
    set(timeout 1500)
  else()
    set(timeout 600)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${timeout}
               LABELS ${name})
endfunction()

# Each business folder builds two libraries: its logic (ravo_<folder>: Qt Core and Gui, no
# widgets) and its windows in ui/ (ravo_<folder>_ui, linking the logic and Qt Widgets). A logic
# library never has Qt Widgets, Charts or PrintSupport on its include path, so a logic file that
# includes a widget header does not build. This check walks each logic library's link closure
# at configure time and stops when it reaches a widget module or a ui library.
function(ravo_check_logic_links)
  foreach(logic IN LISTS ARGN)
    set(seen "")
    set(queue ${logic})
    while(queue)
      list(POP_FRONT queue current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(current MATCHES "^Qt[0-9]*::(Widgets|Charts|PrintSupport|OpenGLWidgets)$"
         OR current MATCHES "^ravo_.*_ui$")
        message(FATAL_ERROR "The logic library ${logic} links ${current}: widgets belong in "
                            "the folder's ui/ library.")
      endif()
      if(NOT TARGET ${current})
        continue()
      endif()
      get_target_property(type ${current} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      foreach(link IN LISTS links)
        # $<LINK_ONLY:x> names x; other generator expressions name no target.
        if(link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
          set(link ${CMAKE_MATCH_1})
        elseif(link MATCHES "^\\$<")
          continue()
        endif()
        if(TARGET ${link})
          get_target_property(aliased ${link} ALIASED_TARGET)
          if(aliased)
            set(link ${aliased})
          endif()
        endif()
        list(APPEND queue ${link})
      endforeach()
    endwhile()
  endforeach()
endfunction()

# Narrowing conversions stop the build: a value that may not fit is widened (qsizetype for
# positions and lengths) or checked (counts::asInt in db/IntCount.h), never cut silently.
function(ravo_strict_conversions)
  foreach(name IN LISTS ARGN)
    target_compile_options(${name} PRIVATE -Wconversion -Werror=conversion)
  endforeach()
endfunction()

# The logic libraries that the checks above and the include check of the tests cover.
set(RAVO_LOGIC_LIBRARIES ravo_db ravo_platform ravo_core ravo_designer ravo_stock ravo_finance
                         ravo_expense ravo_trade ravo_admin ravo_updater ravo_comparer)
