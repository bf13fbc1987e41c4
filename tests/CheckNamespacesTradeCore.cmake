# Every type and free function a header directly in trade/ or core/ declares lives in its folder's
# namespace (trade:: or core::, nested namespaces included): a second definition of one name in a
# linked program then needs a second type of the same folder, which the folder's own review sees.
# A declaration at file scope fails this check: a class, struct, union or enum with a body or a
# base, a type alias, or a function. Forward declarations of other folders' types stay allowed.
#
# The core headers below still declare at file scope (45 headers). Each is taken off the list when
# it moves into core::; one that no longer declares anything outside a namespace fails the check
# until it is taken off, so the list only shrinks.
set(known_exceptions
    core/AdminFirstPassword.h
    core/AmountOverflow.h
    core/Clock.h
    core/CompanySettings.h
    core/CostMethod.h
    core/CpIni.h
    core/CurrencyRates.h
    core/DatabaseNames.h
    core/DateRange.h
    core/DateRangeRules.h
    core/DbCredentials.h
    core/DocumentNumberClaims.h
    core/DocumentNumbering.h
    core/DocumentSeries.h
    core/DocumentSums.h
    core/EditGuard.h
    core/FormulaQuantity.h
    core/ImportText.h
    core/IniFile.h
    core/Installation.h
    core/LinkCfg.h
    core/LinkCfgRecord.h
    core/LoginAttempts.h
    core/LoginService.h
    core/MainCommands.h
    core/MainFrmSetup.h
    core/MsgBox.h
    core/MsgBoxDialogSlot.h
    core/MasterLookups.h
    core/MathExpression.h
    core/OwnSystemConnection.h
    core/ProgramEnd.h
    core/ProgramFolder.h
    core/ProgramVersion.h
    core/Rounding.h
    core/SafetyNet.h
    core/SeriesNumberEntry.h
    core/Session.h
    core/SessionList.h
    core/SettingsFolder.h
    core/StandardMessages.h
    core/TurkishText.h
    core/WebShopStore.h
    core/XlsExport.h
    core/dmUn.h)

file(GLOB headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/trade/*.h" "${SOURCE_DIR}/core/*.h")
list(SORT headers)
set(offenders "")
set(cleared "")
foreach(header IN LISTS headers)
  file(READ "${SOURCE_DIR}/${header}" text)
  # One list element per line; the characters CMake lists treat specially are taken out first.
  string(REPLACE ";" "%SEMICOLON%" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(stack "") # one entry per open brace: "n" for a namespace, "o" for anything else
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" code "${line}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"\"" code "${code}")
    string(REGEX REPLACE "'[^']*'" "''" code "${code}")
    list(LENGTH stack depth)
    if(depth EQUAL 0)
      if(code MATCHES "^(template[ ]*<.*>[ ]*)?(class|struct|union|enum)([ ]+(class|struct))?[ ]+[A-Za-z_][A-Za-z0-9_]*[ ]*($|[:{])"
         OR code MATCHES "^using[ ]+[A-Za-z_][A-Za-z0-9_]*[ ]*="
         OR (code MATCHES "^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*[ ]*\\("
             AND NOT code MATCHES "^(Q_[A-Z_]+|namespace|using|typedef|extern \"C\")[ (]"))
        string(STRIP "${line}" shown)
        string(REPLACE "%SEMICOLON%" ";" shown "${shown}")
        string(APPEND found "\n${header}: ${shown}")
      endif()
    endif()
    string(REGEX MATCHALL "[{}]" braces "${code}")
    set(first_brace TRUE)
    foreach(brace IN LISTS braces)
      if(brace STREQUAL "{")
        if(first_brace AND code MATCHES "^[ ]*(inline[ ]+)?namespace([ ]+[A-Za-z_][A-Za-z0-9_:]*)?[ ]*{")
          list(APPEND stack "n")
        else()
          list(APPEND stack "o")
        endif()
        set(first_brace FALSE)
      else()
        list(LENGTH stack depth)
        if(depth GREATER 0)
          list(REMOVE_AT stack -1)
        endif()
      endif()
    endforeach()
  endforeach()
  list(FIND known_exceptions "${header}" known)
  if(found AND known EQUAL -1)
    string(APPEND offenders "${found}")
  elseif(NOT found AND NOT known EQUAL -1)
    string(APPEND cleared "\n${header}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "declared outside a namespace (put it in trade:: or core::, the folder's "
                      "namespace):${offenders}")
endif()
if(cleared)
  message(FATAL_ERROR "now wholly in a namespace: take these off the known exceptions of "
                      "tests/CheckNamespacesTradeCore.cmake:${cleared}")
endif()
