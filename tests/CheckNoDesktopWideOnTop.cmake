# Windows that stay in front are owned by the main window or their opener; none lifts itself
# above every window of the desktop. Only the message box may (it is modal and short-lived).
# Scans the program sources so a window added anywhere later is covered, not only the ones a
# window test happens to open.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/" OR source MATCHES "^core/(ui/)?MsgBox")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" hits REGEX "StaysOnTop")
  if(hits)
    list(APPEND offenders "${source}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "desktop-wide stay-on-top flag in: ${offenders}")
endif()
