# A refusal lives in the logic and the window only shows it. This check reads every message
# box a window shows with its own literal text (`ShowMsgBox(QStringLiteral("..."), ...)` or a
# `Refusal{QStringLiteral("...")` built in a window), leaving out questions (Yes/No) and done
# messages ("Tebrikler"). A text that also stands in a logic source (outside ui/ folders) has
# its check there. A text found only under ui/ must be listed below as a window-only text,
# with the reason it belongs to the window itself (nothing chosen, the window's own state, a
# notice or an error that is no refusal); any other fails the check, and so does a listed text
# that no window shows any more, so the list only shrinks.
#
# Each entry: the start of the text as it stands in the source (adjacent literals joined,
# escapes as written), "|", the reason.
cmake_policy(SET CMP0057 NEW)
cmake_policy(SET CMP0009 NEW)
set(window_only
    # The window's own state: a document or card not saved yet, a filter, a command it offers.
    "BORDRO KAYIT EDİLMEDEN KUR BİLGİSİ GİRİLEMEZ|the rates dialog opens for a saved bordereau"
    "DEKONT KAYIT EDİLMEDEN KUR BİLGİSİ GİRİLEMEZ|the rates dialog opens for a saved voucher"
    "Evrak Kayıt Edilmeden Kur Bilgisi Girilemez|the rates dialog opens for a saved document"
    "İrsaliye İçin Kur Bilgisi Girilemez|the rates dialog is not offered for a waybill"
    "FATURAYI YAZDIRMADAN ÖNCE KAYDETMENİZ GEREKİYOR|the print is of a saved invoice"
    "Kaydetmeden yazdırma yapamazsınız!|the print is of a saved receipt"
    "TANIMLANAN STOĞU KAYDETMEDEN ALTERNATİF BİRİM GİREMEZSİNİZ|units are entered for a saved card"
    "Cari seçmeden veya kaydetmeden hafıza kayıtları|memos are entered for a saved card"
    "Bu fatura'nın irsaliyesi zaten mevcut|the waybill picker is offered to an invoice without its own waybill, and the merge takes uninvoiced waybills only"
    "      Seri Numaralı Ürünlerin Depolar Arası Sevkini|the serial window is not offered for a transfer slip"
    "                         PARA BİRİMİNİ DEĞİŞTİREBİLMEK İÇİN|the currency box applies to the whole list: the window's filter is cleared first"
    # Nothing chosen in the window.
    "Cari Seçmeden Devam Edemezsiniz.|the invoice picker lists the chosen account's invoices"
    "Firma, devredilecek dönem ve yeni dönem seçilmelidir.|the transfer's three boxes are chosen first"
    "SEÇİLEN STOĞA AİT ALTERNATİF BİRİM TANIMI YOK|the conversion dialog has no unit to offer"
    "TANIMLI SATIŞ NOKTASI YOK|the settings page has no sales point to offer"
    # Nothing to open or show.
    "BU BARKODLU ÜRÜN BULUNAMADI|the label window's lookup found none (stockByBarcode answers none)"
    "TAKSİDE AİT SATIŞ FATURASI BULUNAMADI.|the invoice view has no invoice to show"
    "TAKSİTLİ SATIŞ MODÜLÜNÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN|a window the user's rights do not open"
    "RAVO YÖNETİM ZATEN ÇALIŞIYOR !|the program's second copy does not start"
    "Yeni Dönem Açılış İşlemi Sadece Veritabanının Bulunduğu|the window opens on the database's own machine only"
    "Yeni Firma Tanıtım İşlemi Sadece Veritabanının Bulunduğu|the window opens on the database's own machine only"
    # Notices: the work goes on, or has been done.
    "     KAYDEDİLDİ     |the rates were saved"
    "DEĞİŞİKLİKLERDEN VAZGEÇİLDİ|the edits were dropped"
    "EXCEL'E GÖNDERME TAMAMLANDI : |the export is done"
    "LİSTENİN BİR SONRAKİ AÇILIŞINDA ORJİNALE DÖNÜLECEK|the list's layout returns next time"
    "BAĞLANTI AYARLARINIZIN GEÇERLİ OLABİLMESİ İÇİN|the settings take effect at the next start"
    "BİLGİ : AYNI ADLA KAYITLI STOK VAR.. |a notice: a second card of a name is allowed"
    "BİLGİ : BU ÜNVANLI CARİ VAR ...|a notice: a second account of a title is allowed"
    "BU SATIŞ DAHA ÖNCE TAKSİTLENDİRİLMİŞ. BİLGİLERİ GÖRECEKSİNİZ!|a notice: the sale is loaded"
    "  Bu tahsilatınızda vade farkıda tahsil edildi ise|a notice: the cancellation goes on"
    "Bu İşlem Firmayı Sadece RAVO Firma Listesinden Siler,|a notice before the delete's question"
    "BU GÜNE AİT KURU BULUNMAYAN PARA BİRİMLERİ 1 KURU İLE ÇEVRİLDİ : |a notice: the prices were converted"
    "EKSİ BAKİYELİ %1 STOK DEVREDİLMEDİ, LİSTESİ PENCEREDEDİR.|a notice: the transfer was done"
    # Errors told, no refusals: the work failed.
    "BAĞLANTI HATASI|an error: the connection failed"
    "BAĞLANTI SAĞLANAMADI|an error: the connection failed"
    "KULLANICI VERİTABANINA BAĞLANILAMADI|an error: the connection failed"
    "OTURUM KAYDI SİLİNEMEDİ, SİSTEM VERİTABANINA |an error: the session row stayed"
    "DOSYA OKUNAMADI : |an error: the file could not be read"
    "DOSYADA HATALI SATIRLAR VAR, VERİLER ALINMADI :|an error: the file's lines are told"
    "YARDIM DOSYASI AÇILAMADI : |an error: the help file could not be opened"
    "ÇEK LİSTESİ GETİRMEDE HATA :|an error: the list could not be read"
    "FİYAT DEĞİŞİMİNDE HATA OLUŞTU.. İŞLEMLER GERİ ALINDI|an error: the price change was rolled back"
    "SİLME YAPILAMADI|an error: the delete failed"
    "FİRMA İÇİN GEREKLİ VERİ DİZİNİ OLUŞTURULAMADI|an error: the folder could not be made")

# A check a window makes before it calls the logic is the logic's own too: every function of a
# logic header that answers a refusal (std::optional<core::Refusal>) and that a window calls is
# also called by a logic source, so the save, delete or operation it guards refuses the same for
# a caller that never went through the window. The checks a window makes about itself are
# listed below with their reasons; a listed check no window calls any more fails, so the list
# only shrinks.
set(window_checks
    "duplicateNumberError|reads the posting's own error into its refusal after the save failed"
    "menuRightRefusal|whether the user's rights open the window"
    "noBankAccountRefusal|whether the terminal window has a bank account to offer"
    "planRequestRefusal|the plan is built in the window: nothing is written"
    "setSerial|takes a number typed into a row of the serial table, whose save writes the rows"
    "typedCheck|the reading of typed text")

# Every logic source as one text, adjacent string literals joined, to find a window's text in.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(logic "")
set(windows "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/")
    continue()
  endif()
  if(source MATCHES "/ui/")
    list(APPEND windows "${source}")
  else()
    file(READ "${SOURCE_DIR}/${source}" text)
    string(REGEX REPLACE "\"[ \t\r\n]*\"" "" text "${text}")
    string(APPEND logic "${text}")
  endif()
endforeach()

# The refusal checks of the logic headers, the windows' code and the logic's code without
# comments.
set(refusal_checks "")
set(window_code "")
set(logic_code "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|tests|bench)/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  if(source MATCHES "/ui/")
    string(APPEND window_code "${text}")
  else()
    string(APPEND logic_code "${text}")
    if(source MATCHES "\\.h$")
      string(REGEX MATCHALL
             "std::optional<[ \t]*(core::)?Refusal[ \t]*>[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\("
             declared "${text}")
      foreach(declaration IN LISTS declared)
        string(REGEX REPLACE ".*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\($" "\\1" check
               "${declaration}")
        list(APPEND refusal_checks "${check}")
        if(NOT DEFINED declared_in_${check})
          set(declared_in_${check} "${source}")
        endif()
      endforeach()
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES refusal_checks)
# A declaration or definition is no call.
string(REGEX REPLACE
       "std::optional<[ \t]*(core::)?Refusal[ \t]*>[ \t\r\n]+([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\("
       "" logic_calls "${logic_code}")
set(check_offenders "")
set(checks_used "")
foreach(check IN LISTS refusal_checks)
  if(NOT window_code MATCHES "[^A-Za-z0-9_]${check}[ \t]*\\(")
    continue()
  endif()
  set(listed FALSE)
  foreach(allowed IN LISTS window_checks)
    if(allowed MATCHES "^${check}\\|")
      set(listed TRUE)
      list(APPEND checks_used "${check}")
    endif()
  endforeach()
  if(NOT listed AND NOT logic_calls MATCHES "[^A-Za-z0-9_]${check}[ \t]*\\(")
    set(callers "")
    foreach(source IN LISTS windows)
      file(STRINGS "${SOURCE_DIR}/${source}" calls REGEX "(^|[^A-Za-z0-9_])${check}[ \t]*\\(")
      if(calls)
        list(APPEND callers "${source}")
      endif()
    endforeach()
    string(REPLACE ";" ", " callers "${callers}")
    list(APPEND check_offenders
         "${check} (${declared_in_${check}}), called only by windows: ${callers}")
  endif()
endforeach()
foreach(allowed IN LISTS window_checks)
  string(REGEX REPLACE "\\|.*$" "" check "${allowed}")
  if(NOT check IN_LIST checks_used)
    list(APPEND check_offenders "listed but no window calls it: ${check}")
  endif()
endforeach()
if(check_offenders)
  string(REPLACE ";" "\n  " listed "${check_offenders}")
  message(FATAL_ERROR "refusal checks only a window makes (call the check in the logic's save, "
                      "delete or operation it guards, or list a check about the window itself "
                      "with its reason):\n  ${listed}")
endif()

# The texts the windows show themselves, with the files that show them.
set(shown "")
foreach(source IN LISTS windows)
  file(READ "${SOURCE_DIR}/${source}" text)
  # Lists are separated by ";": a statement's own ";" ends each call read below.
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REGEX REPLACE "\"[ \t\r\n]*\"" "" text "${text}")
  string(REGEX MATCHALL "ShowMsgBox\\([^;]*|Refusal{QStringLiteral\\(\"[^\"]*\"" calls "${text}")
  foreach(call IN LISTS calls)
    if(call MATCHES "Confirmation|mrYes|Tebrikler")
      continue()
    endif()
    if(call MATCHES "^(ShowMsgBox\\([ \t\r\n]*|Refusal{)QStringLiteral\\(\"([^\"]*)\"")
      set(message "${CMAKE_MATCH_2}")
      string(FIND "${logic}" "\"${message}\"" inLogic)
      if(inLogic EQUAL -1)
        list(APPEND shown "${message}|${source}")
      endif()
    endif()
  endforeach()
endforeach()

set(offenders "")
set(used "")
foreach(entry IN LISTS shown)
  string(REGEX REPLACE "\\|[^|]*$" "" message "${entry}")
  string(REGEX REPLACE "^.*\\|" "" source "${entry}")
  set(listed FALSE)
  foreach(allowed IN LISTS window_only)
    string(REGEX REPLACE "\\|.*$" "" start "${allowed}")
    string(FIND "${message}" "${start}" at)
    if(at EQUAL 0)
      set(listed TRUE)
      list(APPEND used "${start}")
    endif()
  endforeach()
  if(NOT listed)
    list(APPEND offenders "${source}: \"${message}\"")
  endif()
endforeach()
foreach(allowed IN LISTS window_only)
  string(REGEX REPLACE "\\|.*$" "" start "${allowed}")
  if(NOT start IN_LIST used)
    list(APPEND offenders "listed but no window shows it: \"${start}\"")
  endif()
endforeach()
if(offenders)
  string(REPLACE ";" "\n  " listed "${offenders}")
  message(FATAL_ERROR "refusal texts only a window holds (put the check into the logic the "
                      "window calls, or list a text about the window itself with its reason):"
                      "\n  ${listed}")
endif()
