# A refusal has one form in every folder (core/Refusal.h): no header declares a refusal class
# or struct of its own, and no check hands back a bare message as its refusal. A refusal is
# thrown as itself (core::RefusalError), never as its message in another error, and no window
# catches one by hand: runSave, runDelete and runCancel tell it under its own caption, and a
# window's reading of typed text goes through core::tellIfRefused or core::refusalOf. The
# logic classes that keep what they tell for their window (the document editors, the account
# analysis) show no message box themselves.
set(offenders "")
file(GLOB_RECURSE headers "${SOURCE_DIR}/*.h")
foreach(header IN LISTS headers)
  if(header MATCHES "/(build[^/]*|tests)/" OR header MATCHES "/core/Refusal\\.h$")
    continue()
  endif()
  file(STRINGS "${header}" hits
       REGEX "^[ \t]*(class|struct)[ \t]+[A-Za-z]*Refusal[ \t:{]|(std::optional<QString>|^QString)[ \t]+[A-Za-z]*[Rr]efusal\\(")
  if(hits)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${header}")
    list(APPEND offenders "${name}: ${hits}")
  endif()
endforeach()
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
  if(source MATCHES "/(build[^/]*|tests)/")
    continue()
  endif()
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
  file(STRINGS "${source}" hits
       REGEX "throw[ \t]+[A-Za-z_:]+[({][^;]*[Rr]efus[A-Za-z]*(->|\\.)message")
  if(hits)
    list(APPEND offenders "${name}: ${hits}")
  endif()
  # A refusal's words (a ...Message() or ...Notice() text) thrown in another error. An import's
  # line error (core::ImportError) is a form of its own: the line's number and its words.
  file(STRINGS "${source}" hits REGEX "throw[ \t]+[A-Za-z_:]+[({][^;]*(Message|Notice)\\(\\)")
  foreach(hit IN LISTS hits)
    if(NOT hit MATCHES "RefusalError|ImportError")
      list(APPEND offenders "${name}: ${hit}")
    endif()
  endforeach()
  if(name MATCHES "(^|/)ui/")
    file(STRINGS "${source}" hits REGEX "catch[ \t]*\\([ \t]*const[ \t]+core::RefusalError")
    if(hits)
      list(APPEND offenders "${name}: ${hits}")
    endif()
  endif()
endforeach()
foreach(editor IN ITEMS finance/BordereauEditor.cpp finance/AccountAnalysis.cpp stock/DepoHrkEditor.cpp
                       trade/OrderEditor.cpp)
  file(STRINGS "${SOURCE_DIR}/${editor}" hits REGEX "ShowMsgBox\\(")
  if(hits)
    list(APPEND offenders "${editor}: ${hits}")
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  message(FATAL_ERROR "refusals or messages outside their one form:\n${offenders}")
endif()
