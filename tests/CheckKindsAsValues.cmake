# Document kinds are compared as values (stock::DocKind, whose six waybill and invoice kinds are
# trade's, and finance::LedgerDocKind), never as their stored Turkish texts: no program file
# compares a kind text with == or != (a stock kind's text, stockkind:: or not, a kind's literal
# text, or a docKindText / windowKindText), nor looks a text up in stockkind::tradeKinds(). A
# waybill or invoice window's kind is handed on as a trade::WindowKind, never as text: no
# declaration takes a windowKind, openerKind or invoiceKind as a QString, and the receipts take
# their kind as a finance::LedgerDocKind. The places that read a stored text into a value
# (windowKindOf in trade/TradeKinds.cpp, docKindOf in stock/StockDocKind.cpp, ledgerDocKindOf in
# finance/LedgerDocKind.cpp) and the table of the ledger's kinds (finance/LedgerKinds.cpp) are the
# exceptions. The movement codes stockkind::in/out/transfer are no document kinds.
#
# The serial numbers' kinds (SERI.GEVRTIPI / CEVRTIPI: "Alış İrs./Fat.", ...) are serial::Kind
# values the same way: no file compares a serial kind text (serial::kindText, or the two texts of
# their own), the reader serial::kindOf in stock/SerialKind.cpp excepted.
#
# In stock/ and trade/ (their windows included) a kind travels as a value: no parameter or field
# named kind, docKind, entryKind, exitKind, viewerKind, issuedKind, serialKind, slipKind or
# rowKind(s) is a QString or QStringList. A stored text that goes on to a column as it came is
# named for what it is (storedKind, evrakTipi, tipi), so the name says it is no kind value.
set(kinds "(depoGiris|depoCikis|depoSevk|alisIrsaliyesi|alisFaturasi|faturalasmisAlisIrsaliyesi|satisIrsaliyesi|satisFaturasi|faturalasmisSatisIrsaliyesi|konsinyeCikis|konsinyeGiris|uretimSonuc|standartDisiUretim|standartDisiUretimHm)")
set(texts "(Depo Giriş Fişi|Depo Çıkış Fişi|Depolar Arası Sevk|Alış İrsaliyesi|Alış Faturası|Faturalaşmış Alış İrsaliyesi|Satış İrsaliyesi|Satış Faturası|Faturalaşmış Satış İrsaliyesi|Konsinye Stok Çıkış Fişi|Konsinye Stok Giriş Fişi|Üretim Sonuç Fişi|Standart Dışı Üretim)")
set(ledger_texts "(Tahsilat Makbuzu|Ödeme Makbuzu|Borç Dekontu|Alacak Dekontu|Virman Dekontu|Gidere Virman Dek\\.|Açılış Fişi|K\\.K\\. ile Tahsilat|Taksit Tahsilatı|Taksitli Satış|Çek Tahsilatı|Senet Tahsilatı|Çek Ödemesi|Senet Ödemesi)")
set(serial_texts "(Alış|Satış) İrs\\./Fat\\.")
# The end of a declared name: a parameter's comma or parenthesis, a field's semicolon, or the end
# of the line; not a function's parenthesis nor a local's initialiser. (No semicolon can be
# written in a pattern: it would split the list of patterns.)
set(declared "[ \t]*([^A-Za-z0-9_ \t(=]|$)")
set(kind_names "(kind|docKind|entryKind|exitKind|viewerKind|issuedKind|serialKind|slipKind|rowKind)")
# One pattern at a time: the regular expressions of CMake take few groups.
set(patterns
    "(==|!=)[ \t]*(stockkind::)?${kinds}\\(\\)"
    "(^|[^A-Za-z_])${kinds}\\(\\)[ \t]*(==|!=)"
    "stockkind::tradeKinds\\(\\)\\.contains"
    "(==|!=)[ \t]*(QStringLiteral|QLatin1String|QString::fromUtf8)\\(\"${texts}"
    "(==|!=)[ \t]*(trade::|stock::)?(docKindText|windowKindText)\\("
    "(docKindText|windowKindText)\\([^)]*\\)[ \t]*(==|!=)"
    "(const[ \t]+QString&|QString)[ \t]+(windowKind|openerKind|invoiceKind)${declared}"
    "isCollection\\([ \t]*const[ \t]+QString&"
    "(==|!=)[ \t]*(finance::)?LedgerKind::[A-Za-z]+"
    "LedgerKind::[A-Za-z]+[ \t]*(==|!=)"
    "(==|!=)[ \t]*(QStringLiteral|QLatin1String|QString::fromUtf8)\\(\"${ledger_texts}"
    "(==|!=)[ \t]*(finance::)?ledgerDocKindText\\("
    "(==|!=)[ \t]*(serial::)?kindText\\("
    "(serial::)?kindText\\([^)]*\\)[ \t]*(==|!=)"
    "(==|!=)[ \t]*(QStringLiteral|QLatin1String|QString::fromUtf8)\\(\"${serial_texts}")
# The declarations of stock/ and trade/ that would take a kind as text.
set(declaration_patterns
    "(const[ \t]+QString&|QString)[ \t]+${kind_names}${declared}"
    "const[ \t]+QString&[ \t]+${kind_names}[ \t]*="
    "(const[ \t]+QStringList&|QStringList)[ \t]+${kind_names}s${declared}")
set(offenders "")
# Lists as "path: line" every line of the sources under folders (a regular expression on the
# path) that one of the patterns finds, except those an entry of allowed ("path|text of the
# line") names; the result goes to out.
function(offending_lines out folders patterns allowed)
  set(found "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "${folders}")
      continue()
    endif()
    foreach(pattern IN LISTS ${patterns})
      file(STRINGS "${SOURCE_DIR}/${source}" hits ENCODING UTF-8 REGEX "${pattern}")
      foreach(hit IN LISTS hits)
        if(hit STREQUAL "")
          continue()
        endif()
        set(is_allowed FALSE)
        foreach(entry IN LISTS ${allowed})
          string(FIND "${entry}" "|" bar)
          string(SUBSTRING "${entry}" 0 ${bar} allowed_path)
          math(EXPR after "${bar} + 1")
          string(SUBSTRING "${entry}" ${after} -1 allowed_text)
          string(FIND "${hit}" "${allowed_text}" at)
          if(source STREQUAL allowed_path AND NOT at EQUAL -1)
            set(is_allowed TRUE)
          endif()
        endforeach()
        if(NOT is_allowed)
          list(APPEND found "${source}: ${hit}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/"
     OR source MATCHES "^(trade/TradeKinds|stock/StockDocKind|stock/SerialKind|finance/LedgerDocKind|finance/LedgerKinds)\\.cpp$")
    continue()
  endif()
  set(source_patterns ${patterns})
  if(source MATCHES "^(stock|trade)/")
    list(APPEND source_patterns ${declaration_patterns})
  endif()
  foreach(pattern IN LISTS source_patterns)
    file(STRINGS "${SOURCE_DIR}/${source}" hits ENCODING UTF-8 REGEX "${pattern}")
    if(hits)
      list(APPEND offenders "${source}: ${hits}")
    endif()
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  message(FATAL_ERROR "document kinds compared or handed on as text:\n${offenders}")
endif()

# A ledger kind is handed on as a finance::LedgerDocKind, never as text: no declaration in
# finance/ or expense/, nor in a header of trade/ or admin/ (the callers that post to the
# ledger), takes a parameter or keeps a member named kind, docKind, DocKind, ledgerKind,
# kindStart or evrakTipi as a QString, and nothing answers a ledgerKind or docKind as a QString. Only the
# readers of a stored text, listed below with their reasons, take one.
set(text_kind_names "(kind|docKind|DocKind|ledgerKind|kindStart|evrakTipi)")
set(text_kind_patterns
    # a parameter after "(" or ","
    "[(,][ \t]*(const[ \t]+)?QString[ \t]*&?[ \t]+${text_kind_names}[ \t]*[,)=]"
    # a parameter on a line of its own
    "^[ \t]*(const[ \t]+)?QString[ \t]*&?[ \t]+${text_kind_names}[ \t]*[,)]"
    # a member
    "^[ \t]*(const[ \t]+)?QString[ \t]+${text_kind_names}[ \t]*([^ \t=(,)A-Za-z0-9_]|$)"
    # an answer
    "QString[ \t]+([A-Za-z_]+::)?(ledgerKind|docKind)[ \t]*\\(")
# "path|text of the line": the readers of a stored text.
set(text_kind_allowed
    # Selects STKHAREKET rows by the stock kind its header stores (IRSFAT.TIPI); no ledger kind.
    "trade/IrsFatStore.h|loadLines(db::Transaction& tr, int refNo, const QString& kind"
    "trade/IrsFatStore.cpp|loadLines(db::Transaction& tr, int refNo, const QString& kind")
offending_lines(text_kind_offenders "^(finance|expense)/|^(trade|admin)/.*\\.h$"
                text_kind_patterns text_kind_allowed)
if(text_kind_offenders)
  string(REPLACE ";" "\n" text_kind_offenders "${text_kind_offenders}")
  message(FATAL_ERROR "ledger kinds taken as text:\n${text_kind_offenders}")
endif()

# One enum for the document kinds of stock and trade: stock::DocKind (stock/StockDocKind.h). A
# warehouse slip's kind is one of its values too (depohrk::isSlipKind), so no file of stock/ or
# trade/ (their windows included) declares another enum named for a kind (Kind, SlipKind,
# DepoKind, ...), nor an enumerator spelled as one of stock::DocKind's values, outside
# stock/StockDocKind.h. The enums of another meaning are listed below with their reasons.
set(doc_kind_values "(DepoGiris|DepoCikis|DepoSevk|AlisIrsaliyesi|AlisFaturasi|FaturalasmisAlisIrsaliyesi|SatisIrsaliyesi|SatisFaturasi|FaturalasmisSatisIrsaliyesi|KonsinyeCikis|KonsinyeGiris|UretimSonuc|StandartDisiUretim|StandartDisiUretimHm)")
set(kind_enum_patterns
    # an enum named for a kind
    "enum([ \t]+(class|struct))?[ \t]+[A-Za-z_]*Kinds?([^A-Za-z0-9_]|$)"
    # a kind's value as an enumerator on a line of its own
    "^[ \t]*${doc_kind_values}[ \t]*(=[^,]*)?,?[ \t]*(//.*)?$"
    # a kind's value among the enumerators of a one-line enum
    "enum[^{]*{[^}]*[{, \t]${doc_kind_values}([^A-Za-z0-9_]|$)")
# "path|text of the line": the enums of another meaning.
set(kind_enum_allowed
    # The one enum of the document kinds, and its values (each on a line of its own).
    "stock/StockDocKind.h|enum class DocKind {"
    "stock/StockDocKind.h|    "
    # The serial table's own kinds (SERI.GEVRTIPI / CEVRTIPI): a waybill or invoice is stored as
    # its side, so these are no stock::DocKind.
    "stock/SerialKind.h|enum class Kind {"
    # What typing an amount into a line did (refused, price or quantity set): no document kind.
    "trade/LinePricing.h|enum Kind { Refused, Unkeepable, PriceSet, QuantitySet, Unchanged }")
offending_lines(kind_enum_offenders "^(stock|trade)/" kind_enum_patterns kind_enum_allowed)
if(kind_enum_offenders)
  string(REPLACE ";" "\n" kind_enum_offenders "${kind_enum_offenders}")
  message(FATAL_ERROR "a second enum of document kinds (stock::DocKind is the one):\n${kind_enum_offenders}")
endif()
