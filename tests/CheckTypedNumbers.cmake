# A number typed into a window is taken as typed or refused where it was typed (core/TypedNumber,
# core/ui/TypedNumberBox): no window reads a typed number and falls back to a value when the text
# does not read or does not fit (`parseTypedDecimal(text).value_or(0)`, or the same through a
# variable that holds the reading, or that variable's `n ? QVariant(*n) : QVariant()`). Nor does a window build a number box on Qt's own validators
# (QDoubleValidator, QIntValidator): they pass a half-typed text ("12,") on to a reading of its
# own, where the box's number input and guard (setNumberInput, guardTypedNumber) refuse it. Scans
# the window folders so a window added later is covered.
set(readers "parseTypedNumber|parseTypedDecimal|parseTypedRate|typedAmount|typedPercent5|typedExact")
set(space "[ \t\r\n]*")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*/ui/*.cpp" "${SOURCE_DIR}/*/ui/*.h" "${SOURCE_DIR}/*/*/ui/*.cpp"
     "${SOURCE_DIR}/*/*/ui/*.h")
list(REMOVE_DUPLICATES sources)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  # Comments aside: a comment may name the form it forbids.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  # A number box on Qt's own validators.
  string(REGEX MATCHALL "Q(Double|Int)Validator" validators "${text}")
  if(validators)
    list(APPEND offenders "${source}: a number box on QDoubleValidator/QIntValidator")
  endif()
  # The reading's value_or in the same expression.
  string(REGEX MATCHALL "(${readers})${space}\\([^;]*\\)${space}\\.${space}value_or${space}\\("
         direct "${text}")
  foreach(hit IN LISTS direct)
    string(REGEX REPLACE "[ \t\r\n]+" " " hit "${hit}")
    list(APPEND offenders "${source}: ${hit}")
  endforeach()
  # A variable that holds the reading, then its value_or.
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*${space}=[^;=]*(${readers})${space}\\("
         held "${text}")
  foreach(assignment IN LISTS held)
    string(REGEX REPLACE "^([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${assignment}")
    if(text MATCHES "[^A-Za-z0-9_.>]${name}${space}\\.${space}value_or${space}\\(")
      list(APPEND offenders "${source}: ${name} (read by ${assignment}...) .value_or(")
    endif()
    # The same fallback written out: `n ? QVariant(*n) : QVariant()` takes a text that does not
    # read or does not fit as "no number" (a document number box then picks a number of its own).
    if(text MATCHES "[^A-Za-z0-9_.>!]${name}${space}\\?[^;:]*:${space}(QVariant${space}(\\(${space}\\)|{${space}})|{${space}})")
      list(APPEND offenders "${source}: ${name} (read by ${assignment}...) ? ... : fallback")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(REMOVE_DUPLICATES offenders)
  string(REPLACE ";" "\n  " listed "${offenders}")
  message(FATAL_ERROR "typed numbers read with a fallback value in windows (refuse the text where "
                      "it was typed instead: core/TypedNumber, core/ui/TypedNumberBox):\n  ${listed}")
endif()
