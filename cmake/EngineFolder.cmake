# Lays out the embedded engine's folder of a program folder (OUTPUT): the installation's
# own firebird.conf and databases.conf (from SETTINGS), and links to the engine's modules,
# messages and plug-in list in the installed engine (ENGINE_ROOT). The character sets (their
# list and module) are copied: the engine takes them only from a real file under its root.
file(MAKE_DIRECTORY ${OUTPUT}/intl)
foreach(name firebird.conf databases.conf)
  configure_file(${SETTINGS}/${name} ${OUTPUT}/${name} COPYONLY)
endforeach()
foreach(name fbintl.conf libfbintl.so)
  file(REMOVE ${OUTPUT}/intl/${name})
  configure_file(${ENGINE_ROOT}/intl/${name} ${OUTPUT}/intl/${name} COPYONLY)
endforeach()
foreach(entry plugins firebird.msg plugins.conf)
  if(NOT EXISTS ${ENGINE_ROOT}/${entry})
    message(FATAL_ERROR "The Firebird engine has no ${entry} in ${ENGINE_ROOT}")
  endif()
  file(REMOVE ${OUTPUT}/${entry})
  file(CREATE_LINK ${ENGINE_ROOT}/${entry} ${OUTPUT}/${entry} SYMBOLIC)
endforeach()
