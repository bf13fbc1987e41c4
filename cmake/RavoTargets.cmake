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

# One static library per source folder: every .cpp/.h in the folder (not below it).
function(ravo_folder_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  ravo_rerun_moc_when_files_change(${name} "${sources}")
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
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
  # than the default five seconds for that.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RAVO_PROGRAM_DIR=${RAVO_PROGRAM_DIR}"
               TIMEOUT 120)
endfunction()
