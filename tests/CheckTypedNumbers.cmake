# A number typed into a window reaches the program as the number input's one reading reads it
# (platform/NumberInput), or is refused where it was typed (core/TypedNumber,
# core/ui/TypedNumberBox). So a window's number path holds no binary number and nothing to fall
# back from:
# - no binary number box (QDoubleSpinBox: its remembered value comes back when the text is
#   cleared); EnterDoubleEdit holds the text and its exact number only;
# - no text read into a binary number (toDouble/toFloat of a box's text or through a QLocale,
#   std::stod, strtod, atof);
# - no binary number made an exact one (fromDouble);
# - no reading that can answer "no number": a window calls none of the program's optional
#   readings of a text (parseTypedDecimal, typedAmount, Decimal::parse ..., found by walking the
#   headers), so no `value_or`, `n ? *n : 0`, if/else or `*parseTypedDecimal(..)` can put a value
#   of its own in place of a refused text. Windows read with the refusing readers (typedNumber,
#   typedNumberOf, typedCellNumber, typedAmountOrZero, EnterDoubleEdit::decimalValue), which
#   throw the refusal instead. The number input's editors (platform/ui) and the boxes' guard
#   (core/ui/TypedNumberBox) are the reading itself;
# - no box on Qt's own validators (QDoubleValidator, QIntValidator), which read on their own;
# - no document number taken as "no number" for a refused text (`n ? QVariant(*n) : QVariant()`).
# Every window folder (any ui/ folder) is scanned, so a window added later is covered. Paths are
# relative to SOURCE_DIR.
cmake_policy(SET CMP0009 NEW) # no symlinks followed into other trees
set(space "[ \t\r\n]*")
set(name "[A-Za-z_][A-Za-z0-9_]*")

# The optional readings of a text: a function declared in a header outside the windows that takes
# a text first and answers an optional number (or the text of one).
file(GLOB_RECURSE headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h")
set(free_readers "")
set(member_readers "")
foreach(header IN LISTS headers)
  if(header MATCHES "^(build[^/]*|tests|bench)/" OR header MATCHES "(^|/)ui/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${header}" text)
  string(REGEX MATCHALL
         "(static[ \t\r\n]+)?std::optional<[^;(){}]*>[ \t\r\n]+${name}${space}\\(${space}const QString${space}&"
         declarations "${text}")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^.*std::optional<([^;(){}]*)>[ \t\r\n]+(${name}).*$" "\\1" type
                         "${declaration}")
    string(REGEX REPLACE "^.*std::optional<([^;(){}]*)>[ \t\r\n]+(${name}).*$" "\\2" reader
                         "${declaration}")
    if(NOT type MATCHES "(Decimal|Rate|Percent5|double|float|qreal)$"
       AND NOT (type MATCHES "QString$" AND reader MATCHES "[Tt]yped"))
      continue()
    endif()
    if(declaration MATCHES "^static")
      list(APPEND member_readers "${reader}")
    else()
      list(APPEND free_readers "${reader}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES free_readers)
list(REMOVE_DUPLICATES member_readers)
if(NOT free_readers OR NOT member_readers)
  message(FATAL_ERROR "no optional reading of a typed number found in the headers: the check "
                      "no longer sees the program's readings")
endif()
string(REPLACE ";" "|" free_alternatives "${free_readers}")
string(REPLACE ";" "|" member_alternatives "${member_readers}")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/" OR NOT source MATCHES "(^|/)ui/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  # Comments aside: a comment may name the form it forbids.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(forms "")
  if(text MATCHES "QDoubleSpinBox")
    list(APPEND forms "a binary number box (QDoubleSpinBox)")
  endif()
  if(text MATCHES "Q(Double|Int)Validator")
    list(APPEND forms "a number box on QDoubleValidator/QIntValidator")
  endif()
  if(text MATCHES "(text|cleanText|displayText|currentText|toPlainText)${space}\\(${space}\\)${space}(\\.|->)${space}to(Double|Float)${space}\\("
     OR text MATCHES "QLocale${space}(\\([^();]*\\))?${space}(\\.|::)${space}to(Double|Float)${space}\\("
     OR text MATCHES "[Ll]ocale${space}(\\(${space}\\))?${space}(\\.|->)${space}to(Double|Float)${space}\\("
     OR text MATCHES "(std::sto[fd]|strto[fd]|atof)${space}\\(")
    list(APPEND forms "a text read into a binary number")
  endif()
  if(text MATCHES "fromDouble${space}\\(")
    list(APPEND forms "a binary number made an exact one (fromDouble)")
  endif()
  if(NOT source MATCHES "^platform/ui/" AND NOT source MATCHES "^core/ui/TypedNumberBox\\.")
    string(REGEX MATCHALL "[^A-Za-z0-9_](${free_alternatives})${space}\\(" free_calls "${text}")
    string(REGEX MATCHALL "(Decimal|Rate|Percent5|FixedDecimal<[^>]*>)${space}::${space}(${member_alternatives})${space}\\("
           member_calls "${text}")
    foreach(call IN LISTS free_calls member_calls)
      string(REGEX REPLACE "^[^A-Za-z_]" "" call "${call}")
      string(REGEX REPLACE "[ \t\r\n]*\\($" "" call "${call}")
      list(APPEND forms "an optional reading that a value could stand in for (${call})")
    endforeach()
  endif()
  # A document number box's refused text taken as "no number" (a number of the program's own).
  string(REGEX MATCHALL "${name}${space}=[^;=]*typedDocumentNumber${space}\\(" held "${text}")
  foreach(assignment IN LISTS held)
    string(REGEX REPLACE "^(${name}).*" "\\1" variable "${assignment}")
    if(text MATCHES "[^A-Za-z0-9_.>!]${variable}${space}\\?[^;:]*:${space}(QVariant${space}(\\(${space}\\)|{${space}})|{${space}})"
       OR text MATCHES "[^A-Za-z0-9_.>]${variable}${space}\\.${space}value_or${space}\\(")
      list(APPEND forms "a refused document number taken as none (${variable})")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES forms)
  foreach(form IN LISTS forms)
    list(APPEND offenders "${source}: ${form}")
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " listed "${offenders}")
  message(FATAL_ERROR "typed numbers read through a binary number or with a fallback in windows "
                      "(read with the refusing readers instead: core/TypedNumber, "
                      "core/ui/TypedNumberBox):\n  ${listed}")
endif()
