# A refusal has one form in every folder (core/Refusal.h): no source declares a refusal class,
# struct or alias of its own, and no function named for a refusal hands back its words as text
# (a QString, QStringList or std::optional of one, free or member, declared or defined). A
# refusal is thrown as itself (core::RefusalError), never as its words in another error, and no
# window catches one by hand (a catch of RefusalError, const or not, core:: or not, or a
# dynamic_cast to it): runSave, runDelete and runCancel tell it under its own caption, and a
# window's reading of typed text goes through core::tellIfRefused or core::refusalOf. The logic
# classes that keep what they tell for their window (those holding a core::Told) show no message
# box themselves. Paths are read relative to the source root, so the folder the checkout lies in
# changes nothing; comments and tests aside.
set(offenders "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(name "[A-Za-z_][A-Za-z0-9_]*")
set(text_type "(std::optional<[ \t]*QString(List)?[ \t]*>|QString(List)?)")
set(patterns
    # a refusal type of its own
    "^[ \t]*(class|struct)[ \t]+([A-Z_]+[ \t]+)?[A-Za-z_]*Refusal[A-Za-z_]*([ \t:{]|$)"
    "^[ \t]*using[ \t]+[A-Za-z_]*Refusal[A-Za-z_]*[ \t]*="
    # a refusal handed back as text: `QString saveRefusal(`, `static QString refusal(`,
    # `std::optional<QString> X::deleteRefusal(`
    "(^|[^A-Za-z0-9_:<])${text_type}[ \t&]+(${name}::)*[A-Za-z_]*[Rr]efus[a-z]*[ \t]*\\("
    # a refusal's words (its message field) thrown in another error
    "throw[ \t]+[A-Za-z_:]+[ \t]*[({][^;]*(->|\\.)message([^(A-Za-z0-9_]|$)"
    # a refusal's words (a ...Message() or ...Notice() text) thrown in another error
    "throw[ \t]+[A-Za-z_:]+[ \t]*[({][^;]*(Message|Notice)[ \t]*\\(\\)")
# Caught by hand: only in a window.
set(window_patterns "catch[ \t]*\\([^)]*RefusalError" "dynamic_cast[ \t]*<[^>]*RefusalError")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/" OR source STREQUAL "core/Refusal.h")
    continue()
  endif()
  set(source_patterns ${patterns})
  if(source MATCHES "(^|/)ui/")
    list(APPEND source_patterns ${window_patterns})
  endif()
  foreach(pattern IN LISTS source_patterns)
    file(STRINGS "${SOURCE_DIR}/${source}" hits ENCODING UTF-8 REGEX "${pattern}")
    foreach(hit IN LISTS hits)
      string(REGEX REPLACE "//.*" "" code "${hit}")
      # An import's line error (core::ImportError) and the refusal itself carry a refusal's
      # words as their own.
      if(code MATCHES "${pattern}" AND NOT code MATCHES "throw[ \t]+(core::)?(RefusalError|ImportError)")
        string(STRIP "${hit}" shown)
        list(APPEND offenders "${source}: ${shown}")
      endif()
    endforeach()
  endforeach()
  # A logic class that keeps what it tells for its window shows no box itself.
  if(NOT source MATCHES "(^|/)ui/")
    file(STRINGS "${SOURCE_DIR}/${source}" told REGEX "core::Told|#include[ \t]*\"core/Told\\.h\"")
    if(told)
      file(STRINGS "${SOURCE_DIR}/${source}" hits REGEX "ShowMsgBox[ \t]*\\(")
      foreach(hit IN LISTS hits)
        string(STRIP "${hit}" hit)
        list(APPEND offenders "${source}: ${hit}")
      endforeach()
    endif()
  endif()
endforeach()
if(offenders)
  list(REMOVE_DUPLICATES offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  message(FATAL_ERROR "refusals or messages outside their one form:\n${offenders}")
endif()
