# The typed-number check (CheckTypedNumbers.cmake) run against planted windows: a copy of the
# program's headers (where the check finds the readings) and one window that reads a typed
# number in a forbidden form. Each form must fail the check, naming the planted window; a window
# that reads with the refusing readers must pass it.
# Run by ctest with -DSOURCE_DIR=<sources> -DCHECK=<the check> -DWORK_DIR=<an empty folder>.
cmake_policy(SET CMP0009 NEW)
file(REMOVE_RECURSE "${WORK_DIR}")
file(GLOB_RECURSE headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h")
foreach(header IN LISTS headers)
  if(header MATCHES "^(build[^/]*|tests|bench)/" OR header MATCHES "(^|/)ui/")
    continue()
  endif()
  get_filename_component(folder "${header}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${header}" DESTINATION "${WORK_DIR}/${folder}")
endforeach()

set(window "planted/ui/PlantedUn.cpp")
# Each form: its name, then the window's body (";" written as "@").
set(forms
    "ternary fallback|const auto k = platform::parseTypedDecimal(box->text())@ v = k ? *k : db::Decimal()@"
    "text read as a double|const double d = box->text().toDouble()@"
    "locale read as a double|bool ok = false@ const double d = QLocale().toDouble(box->text(), &ok)@"
    "another locale read as a double|bool ok = false@ trLocale().toDouble(t, &ok)@"
    "parse with value_or|v = db::Decimal::parse(box->text()).value_or(db::Decimal())@"
    "if and else fallback|if (const auto n = core::typedAmount(text)) v = *n@ else v = db::Decimal(1)@"
    "dereferenced reading|v = *platform::parseTypedDecimal(text)@"
    "spin box value|auto* box = new QDoubleSpinBox(this)@ v = db::Decimal::fromDouble(box->value())@"
    "binary made exact|v = db::Decimal::fromDouble(total)@"
    "Qt validator|edit->setValidator(new QDoubleValidator(edit))@"
    "percentage with value_or|p = trade::typedPercent5(text).value_or(core::Percent5(0))@"
    "C library reading|const double d = std::strtod(text.toLatin1().constData(), nullptr)@"
    "refused document number as none|const auto n = core::typedDocumentNumber(t, f)@ q = n ? *n : QVariant()@")
set(failures "")
foreach(form IN LISTS forms)
  string(REGEX REPLACE "\\|.*$" "" form_name "${form}")
  string(REGEX REPLACE "^[^|]*\\|" "" body "${form}")
  string(REPLACE "@" ";" body "${body}")
  file(WRITE "${WORK_DIR}/${window}" "void TPlantedFrm::take()\n{\n    ${body}\n}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${WORK_DIR}" -P "${CHECK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "planted/ui/PlantedUn\\.cpp")
    list(APPEND failures "not refused: ${form_name}")
  endif()
endforeach()

# Read with the refusing readers (a comment may name a forbidden form): taken.
file(WRITE "${WORK_DIR}/${window}"
     "// not parseTypedDecimal(text).value_or(0): a refused text is told\n"
     "void TPlantedFrm::take()\n{\n"
     "    v = core::typedNumberOf(box)\;\n"
     "    w = core::typedCellNumber(grid, row, column)\;\n"
     "    x = amount_->decimalValue()\;\n"
     "    chart << total.toDouble()\;\n}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${WORK_DIR}" -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  list(APPEND failures "refused a window that reads with the refusing readers:\n${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  string(REPLACE ";" "\n  " listed "${failures}")
  message(FATAL_ERROR "the typed-number check misses planted forms:\n  ${listed}")
endif()
