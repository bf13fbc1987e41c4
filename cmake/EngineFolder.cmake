# Lays out the embedded engine's folder of a program folder (OUTPUT): the installation's
# own firebird.conf and databases.conf (from SETTINGS), and links to the engine's modules,
# messages and plug-in list in the installed engine (ENGINE_ROOT). The character set module
# is linked file by file into a folder of our own: the engine finds it only in a real
# folder under its root.
file(MAKE_DIRECTORY ${OUTPUT}/intl)
foreach(name firebird.conf databases.conf)
  configure_file(${SETTINGS}/${name} ${OUTPUT}/${name} COPYONLY)
endforeach()
foreach(entry plugins firebird.msg plugins.conf intl/libfbintl.so intl/fbintl.conf)
  if(NOT EXISTS ${ENGINE_ROOT}/${entry})
    message(FATAL_ERROR "The Firebird engine has no ${entry} in ${ENGINE_ROOT}")
  endif()
  file(REMOVE ${OUTPUT}/${entry})
  file(CREATE_LINK ${ENGINE_ROOT}/${entry} ${OUTPUT}/${entry} SYMBOLIC)
endforeach()
