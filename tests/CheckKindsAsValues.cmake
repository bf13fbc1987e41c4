# Document kinds are compared as values (trade::DocKind, stock::DocKind), never as their stored
# Turkish texts: no program file compares a kind text with == or != (a stockkind:: kind, a
# kind's literal text, or a docKindText), nor looks a text up in stockkind::tradeKinds(). The
# two places that read a stored text into a value (docKindOf in trade/TradeKinds.cpp and
# stock/StockDocKind.cpp) are the exceptions. The movement codes stockkind::in/out/transfer
# are no document kinds.
set(kinds "(depoGiris|depoCikis|depoSevk|alisIrsaliyesi|alisFaturasi|faturalasmisAlisIrsaliyesi|satisIrsaliyesi|satisFaturasi|faturalasmisSatisIrsaliyesi|konsinyeCikis|konsinyeGiris|uretimSonuc|standartDisiUretim|standartDisiUretimHm)")
set(texts "(Depo Giriş Fişi|Depo Çıkış Fişi|Depolar Arası Sevk|Alış İrsaliyesi|Alış Faturası|Faturalaşmış Alış İrsaliyesi|Satış İrsaliyesi|Satış Faturası|Faturalaşmış Satış İrsaliyesi|Konsinye Stok Çıkış Fişi|Konsinye Stok Giriş Fişi|Üretim Sonuç Fişi|Standart Dışı Üretim)")
# One pattern at a time: the regular expressions of CMake take few groups.
set(patterns
    "(==|!=)[ \t]*stockkind::${kinds}\\(\\)"
    "stockkind::${kinds}\\(\\)[ \t]*(==|!=)"
    "stockkind::tradeKinds\\(\\)\\.contains"
    "(==|!=)[ \t]*(QStringLiteral|QLatin1String|QString::fromUtf8)\\(\"${texts}"
    "(==|!=)[ \t]*(trade::|stock::)?docKindText\\("
    "docKindText\\([^)]*\\)[ \t]*(==|!=)")
set(offenders "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/"
     OR source MATCHES "^(trade/TradeKinds|stock/StockDocKind)\\.cpp$")
    continue()
  endif()
  foreach(pattern IN LISTS patterns)
    file(STRINGS "${SOURCE_DIR}/${source}" hits ENCODING UTF-8 REGEX "${pattern}")
    if(hits)
      list(APPEND offenders "${source}: ${hits}")
    endif()
  endforeach()
endforeach()
if(offenders)
  string(REPLACE ";" "\n" offenders "${offenders}")
  message(FATAL_ERROR "document kinds compared as text:\n${offenders}")
endif()
