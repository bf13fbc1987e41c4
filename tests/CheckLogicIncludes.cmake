# The logic half of every folder reaches no window: none of its files includes a Qt Widgets,
# Charts or PrintSupport header (also not by the module-prefixed name, which the include path
# alone would not stop) nor a header of a ui/ folder. The link check at configure time
# (ravo_check_logic_links) keeps the widget modules off the logic libraries themselves.
set(offenders "")
foreach(folder IN ITEMS db platform platform/report core designer stock finance expense trade
                        admin updater/update)
  file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.cpp"
       "${SOURCE_DIR}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" hits
         REGEX "^[ \t]*#[ \t]*include[ \t]*(<Qt(Widgets|Charts|PrintSupport)[/>]|\"[a-z]+/ui/)")
    if(hits)
      list(APPEND offenders "${source}: ${hits}")
    endif()
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  message(FATAL_ERROR "logic files that reach for a window:\n${offenders}")
endif()
