/*
 * Holds the table of which column refers to which table, and turns it into refusals when a
 * referenced row is to be deleted. A delete takes two steps: inUseRefusal queries the holders that
 * the map itself guards, then deleteReferencedRow runs the DELETE and has foreignKeyRefusal word
 * the engine's own objection in the same sentence. Both find their rows through referencesTo. The
 * two lists are constant once built, so the functions share no changing state, and the transaction
 * belongs to the caller, who commits it or rolls it back.
 */
#include "core/ReferenceMap.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace core {

namespace {

using E = TargetEffect;
using G = ReferenceGuard;

// The holding document named for a refusal; %1 is the holding column.
constexpr const char* kMovementName =
    "SELECT FIRST 1 TRIM(H.EVRAKTIPI) || ' ' || COALESCE(TRIM(H.EVRAKSERI) || '-', '') || "
    "COALESCE(CAST(CAST(H.EVRAKNO AS BIGINT) AS VARCHAR(20)), '') AS NAME FROM STKHAREKET H "
    "WHERE H.%1 = :K ORDER BY H.REFNO";
// A colour/size row is named by the document of its stock movement, reached through STKHRKREFNO,
// because type, series and number are read from STKHAREKET. The %1 filters RENBEDHRK itself, so
// the colour, size and warehouse rows of the map share this text: for a colour it becomes
// R.RENKREFNO = :K. The lowest REFNO wins, so repeated attempts name the same document until that
// row is gone.
constexpr const char* kSplitName =
    "SELECT FIRST 1 TRIM(H.EVRAKTIPI) || ' ' || COALESCE(TRIM(H.EVRAKSERI) || '-', '') || "
    "COALESCE(CAST(CAST(H.EVRAKNO AS BIGINT) AS VARCHAR(20)), '') AS NAME FROM RENBEDHRK R "
    "JOIN STKHAREKET H ON H.REFNO = R.STKHRKREFNO WHERE R.%1 = :K ORDER BY R.REFNO";
// The ledger row carries its own type, series and number, so no join is needed. A NULL series
// makes the joined text with its dash NULL, and COALESCE turns that into nothing: series A and
// number 12 give the type followed by "A-12", a NULL series gives the type followed by "12". A
// NULL type makes the whole name NULL, and the refusal then shows the holder without brackets. The
// cast through BIGINT writes the number without decimals.
constexpr const char* kLedgerName =
    "SELECT FIRST 1 TRIM(H.EVRAKTIPI) || ' ' || COALESCE(TRIM(H.EVRAKSERI) || '-', '') || "
    "COALESCE(CAST(CAST(H.EVRAKNO AS BIGINT) AS VARCHAR(20)), '') AS NAME FROM CARIHAREKET H "
    "WHERE H.%1 = :K ORDER BY H.REFNO";
// One IRSFAT row can carry an invoice number and a waybill number, and the invoice's is preferred.
// In SQL a NULL part makes a whole concatenation NULL, so each pair counts only when both its
// series and its number are there: FATSERI A with FATNO 15 gives "A-15"; with FATNO NULL, the
// waybill's IRSERI B and IRNO 7 give "B-7". When neither pair is complete the name is empty and
// the refusal names the holder alone.
constexpr const char* kDocumentName =
    "SELECT FIRST 1 COALESCE(TRIM(D.FATSERI) || '-' || CAST(CAST(D.FATNO AS BIGINT) AS "
    "VARCHAR(20)), TRIM(D.IRSERI) || '-' || CAST(CAST(D.IRNO AS BIGINT) AS VARCHAR(20)), '') AS "
    "NAME FROM IRSFAT D WHERE D.%1 = :K ORDER BY D.REFNO";
// Orders are named without a type, since the holder text already says it is an order. Series and
// number are each replaced by nothing when NULL, so number 42 without a series reads "42" and with
// series S reads "S-42"; with both NULL the name is empty.
constexpr const char* kOrderName =
    "SELECT FIRST 1 COALESCE(TRIM(O.EVRAKSERI) || '-', '') || COALESCE(CAST(CAST(O.EVRAKNO AS "
    "BIGINT) AS VARCHAR(20)), '') AS NAME FROM SIPARIS O WHERE O.%1 = :K ORDER BY O.REFNO";

} // namespace

// The row order is part of the behaviour: inUseRefusal reports the first holder it finds, and
// foreignKeyRefusal takes the first row of the holding table. A target may list several tables,
// separated by commas without spaces, because referencesTo splits at the comma and trims nothing.
// Only rows with G::Map are queried here, so giving such a row another guard ends its check in
// inUseRefusal. Table, column and naming text become part of SQL statements and must stay fixed
// literals. The naming query is optional and needs one %1 for the column and the parameter :K.
const QList<Reference>& referenceMap()
{
    // Per row: table, column, target, holder, delete, change, guard, where, why (, naming).
    static const QList<Reference> map{
        {"AYARLAR", "DEFDEPO", "DEPO", "ŞİRKET AYARLARINDA (VARSAYILAN DEPO)", E::Refused,
         E::CarriedAlong, G::Map, "stock::ReferenceStore::remove",
         "a new document would start on a warehouse that is gone"},
        {"AYARLAR", "PERGRPREFNO", "GIDERGRP", "ŞİRKET AYARLARINDA (PERSONEL GRUBU)", E::Refused,
         E::CarriedAlong, G::Store, "expense::ExpenseDefinitions::removeGroup",
         "the invoice window lists the sales persons of this group"},
        {"AYARLAR", "HSCARIREFNO", "CARI", "ŞİRKET AYARLARINDA (HIZLI SATIŞ CARİSİ)", E::Refused,
         E::CarriedAlong, G::Map, "finance::CariStore::remove",
         "the quick sale would post to an account that is gone"},
        {"AYARLAR", "HSDEPOREFNO", "DEPO", "ŞİRKET AYARLARINDA (HIZLI SATIŞ DEPOSU)", E::Refused,
         E::CarriedAlong, G::Map, "stock::ReferenceStore::remove",
         "the quick sale would sell from a warehouse that is gone"},
        {"AYARLAR", "ALTERDVZ", "DOVIZTIP", "ŞİRKET AYARLARINDA (ALTERNATİF DÖVİZ)", E::Refused,
         E::CarriedAlong, G::Map, "finance::CurrencyList::remove",
         "invoices store their alternate-currency rate under it"},
        {"SANOKAYAR", "SANOKREFNO", "SANOK", "SATIŞ NOKTASI AYARLARINDA", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "a point of sale lives in the system database and goes only with its company, whose "
         "period databases go with it"},
        {"SANOKAYAR", "DEPOREFNO", "DEPO", "SATIŞ NOKTASI AYARLARINDA", E::Refused, E::CarriedAlong,
         G::Map, "stock::ReferenceStore::remove",
         "the point's quick sale would sell from a warehouse that is gone"},
        {"SANOKAYAR", "HSCARIREFNO", "CARI", "SATIŞ NOKTASI AYARLARINDA", E::Refused,
         E::CarriedAlong, G::Map, "finance::CariStore::remove",
         "the point's quick sale would post to an account that is gone"},
        {"STOK", "GRUPREFNO", "STKGRP", "STOK KARTINDA", E::Refused, E::CarriedAlong, G::Database,
         "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STOK", "MARKAREFNO", "STKMRK", "STOK KARTINDA", E::Refused, E::CarriedAlong, G::Database,
         "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STOK", "BIRIMREFNO", "STKBIRIM", "STOK KARTINDA", E::Refused, E::CarriedAlong,
         G::Database, "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STOK", "TOPKDVREFNO", "KDVORAN", "STOK KARTINDA", E::Refused, E::CarriedAlong,
         G::Database, "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STOK", "PERKDVREFNO", "KDVORAN", "STOK KARTINDA", E::Refused, E::CarriedAlong,
         G::Database, "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STOKDETAY", "STOKREFNO", "STOK", "STOK DETAYINDA", E::Owned, E::NotApplicable,
         G::Database, "ON DELETE CASCADE", "the picture and text of the card"},
        {"STKALTBR", "STKREFNO", "STOK", "ALTERNATİF BİRİMDE", E::Owned, E::NotApplicable,
         G::Database, "ON DELETE CASCADE", "the card's own alternative units"},
        {"STKALTBR", "BRREFNO", "STKBIRIM", "ALTERNATİF BİRİMDE", E::Refused, E::CarriedAlong,
         G::Database, "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STKHAREKET", "EVRAKREFNO", "IRSFAT,URSONUC,DURETIM,DEPOHRK,KONSINYE,URSEVK,TOMRUK",
         "STOK HAREKETİNDE", E::Owned, E::Owned, G::Store,
         "each document's posting (deleteDocument by key and kind)",
         "a document's lines are written, rewritten and deleted with it"},
        {"STKHAREKET", "EVRAKSERI", "IRSFAT,URSONUC,DURETIM,DEPOHRK,KONSINYE,URSEVK,TOMRUK",
         "STOK HAREKETİNDE", E::Owned, E::Owned, G::Store,
         "each document's posting (its lines written again at every save)",
         "the document's series copied on its lines: a renumbered document writes its lines again"},
        {"STKHAREKET", "EVRAKNO", "IRSFAT,URSONUC,DURETIM,DEPOHRK,KONSINYE,URSEVK,TOMRUK",
         "STOK HAREKETİNDE", E::Owned, E::Owned, G::Store,
         "each document's posting (its lines written again at every save)",
         "the document's number copied on its lines: a renumbered document writes its lines again"},
        {"STKHAREKET", "KABULDEPO", "DEPO", "STOK HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Database, "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STKHAREKET", "VERENDEPO", "DEPO", "STOK HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Database, "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"STKHAREKET", "STOKREFNO", "STOK", "STOK HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "a moved card is refused by its store (and a constraint)"},
        {"RENBEDHRK", "STKREFNO", "STOK", "RENK/BEDEN HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "the split's movement row holds the same card and refuses its delete"},
        {"RENBEDHRK", "RENKREFNO", "STKRENK", "RENK/BEDEN HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Map, "stock::ReferenceStore::remove",
         "colour balances are sums per colour: 5 units of a deleted colour would lose it",
         kSplitName},
        {"RENBEDHRK", "BEDENREFNO", "STKBEDEN", "RENK/BEDEN HAREKETİNDE", E::Refused,
         E::CarriedAlong, G::Map, "stock::ReferenceStore::remove",
         "size balances are sums per size", kSplitName},
        {"RENBEDHRK", "STKHRKREFNO", "STKHAREKET", "RENK/BEDEN HAREKETİNDE", E::Owned, E::Owned,
         G::Database, "ON DELETE CASCADE",
         "the split dies with its movement row, which every save writes again"},
        {"RENBEDHRK", "DEPO", "DEPO", "RENK/BEDEN HAREKETİNDE", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "colour/size balances per warehouse", kSplitName},
        {"SFIYAT", "STOKREFNO", "STOK", "SATIŞ FİYATINDA", E::Owned, E::NotApplicable, G::Database,
         "ON DELETE CASCADE", "the card's own price row"},
        {"SFIYAT", "DVZREFNO", "DOVIZTIP", "SATIŞ FİYATINDA", E::Refused, E::CarriedAlong, G::Map,
         "finance::CurrencyList::remove", "a price in a currency that is gone has no value"},
        {"DOVIZKUR", "DOVIZREFNO", "DOVIZTIP", "GÜNLÜK KURLARDA", E::Refused, E::CarriedAlong,
         G::Map, "finance::CurrencyList::remove",
         "stored rows in the currency convert with these rates"},
        {"EVRAKKURU", "EVRREFNO", "IRSFAT,CARIHAREKET,DEKONT,CEK,SENET", "EVRAK KURUNDA",
         E::CarriedAlong, E::CarriedAlong, G::None, "",
         "a document's own rate: kept after its document goes, since a rate row names no figure of "
         "any other document (DeleteRemovesTheDocumentAndKeepsItsRates)"},
        {"EVRAKKURU", "DOVIZREFNO", "DOVIZTIP", "EVRAK KURUNDA", E::Refused, E::CarriedAlong,
         G::Map, "finance::CurrencyList::remove", "the document converts with this rate"},
        {"CARI", "TIPREFNO", "CRTIP", "CARİ KARTINDA", E::Refused, E::CarriedAlong, G::Database,
         "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"CARI", "GRUPREFNO", "CRGRP", "CARİ KARTINDA", E::Refused, E::CarriedAlong, G::Database,
         "foreign key of the template",
         "the engine refuses the delete; its message is shown as SİLME İŞLEMİNDE HATA, as for "
         "every reference table"},
        {"CARI", "CPARABR", "DOVIZTIP", "CARİ KARTINDA (PARA BİRİMİ)", E::Refused, E::CarriedAlong,
         G::Map, "finance::CurrencyList::remove", "the card's statements are in this currency"},
        {"CARIEK", "CARIREFNO", "CARI", "CARİ EK ADRESİNDE", E::Owned, E::NotApplicable,
         G::Database, "ON DELETE CASCADE", "the card's own invoice address"},
        {"CRM", "CARIREFNO", "CARI", "CARİ NOTUNDA", E::Owned, E::NotApplicable, G::Database,
         "ON DELETE CASCADE", "the card's own memos"},
        {"CARIHAREKET", "CARIREFNO", "CARI", "CARİ HAREKETTE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the balance is the sum of the account's rows", kLedgerName},
        {"CARIHAREKET", "EVRAKREFNO",
         "IRSFAT,DEKONT,CEKBORDRO,SENETBORDRO,KKTAHSILAT,TAKSAT,GIDEREVIRMAN", "CARİ HAREKETTE",
         E::Owned, E::Owned, G::Store,
         "finance::LedgerWriter (rewrite/removeDocument by key and kind)",
         "a document's ledger rows are written, rewritten and deleted with it"},
        {"CARIHAREKET", "EVRAKSERI",
         "IRSFAT,DEKONT,CEKBORDRO,SENETBORDRO,KKTAHSILAT,TAKSAT,GIDEREVIRMAN", "CARİ HAREKETTE",
         E::Owned, E::Owned, G::Store,
         "finance::LedgerWriter (rewrite/removeDocument by key and kind)",
         "the document's series copied on its ledger rows, written again at every save (a "
         "receipt's own series where the row is the document)"},
        {"CARIHAREKET", "EVRAKNO",
         "IRSFAT,DEKONT,CEKBORDRO,SENETBORDRO,KKTAHSILAT,TAKSAT,GIDEREVIRMAN", "CARİ HAREKETTE",
         E::Owned, E::Owned, G::Store,
         "finance::LedgerWriter (rewrite/removeDocument by key and kind)",
         "the document's number copied on its ledger rows, written again at every save (a "
         "receipt's own number where the row is the document)"},
        {"CARIHAREKET", "DVZREFNO", "DOVIZTIP", "CARİ HAREKETTE", E::Refused, E::CarriedAlong,
         G::Map, "finance::CurrencyList::remove", "the row's amount is in this currency",
         kLedgerName},
        {"CARIHAREKET", "SANOKREFNO", "SANOK", "CARİ HAREKETTE", E::NotApplicable, E::NotApplicable,
         G::None, "",
         "a point of sale lives in the system database and goes only with its company"},
        {"POSMAK", "BANKAREFNO", "CARI", "POS MAKİNESİNDE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "card collections post to this bank account"},
        {"POSORAN", "POSREFNO", "POSMAK", "POS ORANINDA", E::Owned, E::Owned, G::Store,
         "finance::PosStore::remove", "the terminal's own rates"},
        {"KKTAHSILAT", "CARIREFNO", "CARI", "KREDİ KARTI TAHSİLATINDA", E::Refused, E::CarriedAlong,
         G::Map, "finance::CariStore::remove", "the collection's ledger rows are the account's"},
        {"KKTAHSILAT", "POSREFNO", "POSMAK", "KREDİ KARTI TAHSİLATINDA", E::Refused,
         E::CarriedAlong, G::Map, "finance::PosStore::remove",
         "the collection's commission and bank come from the terminal"},
        {"KKTAHSILAT", "SANOKREFNO", "SANOK", "KREDİ KARTI TAHSİLATINDA", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "a point of sale lives in the system database and goes only with its company"},
        {"CEKV2", "CARIREFNO", "CARI", "ÇEKTE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the instrument's position names this account"},
        {"CEKV2", "GIRISCARI", "CARI", "ÇEKTE (GİRİŞ CARİSİ)", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the account the cheque came from"},
        {"CEKV2", "TAHBANKA", "CARI", "ÇEKTE (TAHSİL BANKASI)", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the bank account that collected it"},
        {"SENETV2", "CARIREFNO", "CARI", "SENETTE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the instrument's position names this account"},
        {"SENETV2", "GIRISCARI", "CARI", "SENETTE (GİRİŞ CARİSİ)", E::Refused, E::CarriedAlong,
         G::Map, "finance::CariStore::remove", "the account the note came from"},
        {"SENETV2", "TAHBANKA", "CARI", "SENETTE (TAHSİL BANKASI)", E::Refused, E::CarriedAlong,
         G::Map, "finance::CariStore::remove", "the bank account that collected it"},
        {"CEKBORDRO", "CARIREFNO", "CARI", "ÇEK BORDROSUNDA", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the bordereau's ledger rows are the account's"},
        {"SENETBORDRO", "CARIREFNO", "CARI", "SENET BORDROSUNDA", E::Refused, E::CarriedAlong,
         G::Map, "finance::CariStore::remove", "the bordereau's ledger rows are the account's"},
        {"CEKHRK", "BORDROREFNO", "CEKBORDRO", "ÇEK HAREKETİNDE", E::Owned, E::Owned, G::Database,
         "ON DELETE CASCADE", "the bordereau's own lines"},
        {"CEKHRK", "CEKREFNO", "CEKV2", "ÇEK HAREKETİNDE", E::Refused, E::CarriedAlong, G::Store,
         "finance::BordereauPosting",
         "an instrument moved by a later bordereau stays (\"BORDRODA HAREKET GÖRMÜŞ ...\"); a "
         "re-save keeps its figures, in the ledger too, whatever is typed over them"},
        {"SENETHRK", "BORDROREFNO", "SENETBORDRO", "SENET HAREKETİNDE", E::Owned, E::Owned,
         G::Database, "ON DELETE CASCADE", "the bordereau's own lines"},
        {"SENETHRK", "SENETREFNO", "SENETV2", "SENET HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Store, "finance::BordereauPosting",
         "an instrument moved by a later bordereau stays; a re-save keeps its figures, in the "
         "ledger too"},
        {"IRSFAT", "CARIREFNO", "CARI", "İRSALİYE/FATURADA", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the document's ledger row is the account's", kDocumentName},
        {"IRSFAT", "DEPOREFNO", "DEPO", "İRSALİYE/FATURADA", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the lines move stock in this warehouse", kDocumentName},
        {"IRSFAT", "PERREFNO", "GIDERKALEM", "İRSALİYE/FATURADA", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeItem",
         "the sales person's totals are read from invoices"},
        {"IRSFAT", "KAYNAKEVRREFNO", "DURETIM", "İRSALİYE/FATURADA", E::Refused, E::Refused,
         G::Store, "stock::NonStandardProductionStore::save, ::remove (soldRefusal)",
         "the sale list compares made and sold: once an invoice sold from it, the production's "
         "delete, a product made below what was sold and another target warehouse are refused "
         "naming the invoices (\"BU ÜRETİMİN ÜRÜNLERİ ... NOLU SATIŞ FATURASINDA KULLANILIYOR, "
         "ÜRETİM SİLİNEMEZ\"); making more stays free"},
        {"IRSFAT", "SANOKREFNO", "SANOK", "İRSALİYE/FATURADA", E::NotApplicable, E::NotApplicable,
         G::None, "",
         "a point of sale lives in the system database and goes only with its company"},
        {"SATIRISKONTO", "STKHAREKETREFNO", "STKHAREKET", "SATIR İSKONTOSUNDA", E::Owned, E::Owned,
         G::Database, "ON DELETE CASCADE", "the line's own discount"},
        {"SATIRISKONTO", "STOKREFNO", "STOK", "SATIR İSKONTOSUNDA", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "the discounted line's movement holds the same card"},
        {"FTDETAY", "STKHRKREFNO", "STKHAREKET", "FATURA SATIR AÇIKLAMASINDA", E::Owned, E::Owned,
         G::Database, "ON DELETE CASCADE", "the line's own text"},
        {"IRSARSIV", "DEPOREFNO", "DEPO", "ARŞİV İRSALİYESİNDE", E::Refused, E::CarriedAlong,
         G::Map, "stock::ReferenceStore::remove",
         "a merged waybill is taken apart into this warehouse"},
        {"IRSARSIV", "CARIREFNO", "CARI", "ARŞİV İRSALİYESİNDE", E::Refused, E::CarriedAlong,
         G::Map, "finance::CariStore::remove", "a merged waybill is taken apart for this account"},
        {"IRSARSIV", "PERREFNO", "GIDERKALEM", "ARŞİV İRSALİYESİNDE", E::CarriedAlong,
         E::CarriedAlong, G::None, "",
         "the archive is only read back when the merge is undone; the person is a name there"},
        {"IRSARSIV", "SANOKREFNO", "SANOK", "ARŞİV İRSALİYESİNDE", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "a point of sale lives in the system database and goes only with its company"},
        {"IRSARSIV", "NEWIRSREFNO", "IRSFAT", "ARŞİV İRSALİYESİNDE", E::Refused, E::CarriedAlong,
         G::Store, "trade::IrsFatPosting::remove (mergedWaybillMessage)",
         "the merge result holds the only copy of its waybills: it is not deleted before the merge "
         "is undone"},
        {"IRSARKALEM", "IRSARSIVREFNO", "IRSARSIV", "ARŞİV İRSALİYE KALEMİNDE", E::NotApplicable,
         E::NotApplicable, G::Store, "trade::WaybillMerge",
         "the archived waybill's own lines, written once with it and deleted with it when the "
         "merge is undone"},
        {"IRSARKALEM", "STOKREFNO", "STOK", "ARŞİV İRSALİYE KALEMİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "\"... ARŞİV İRSALİYESİNDE KULLANILIYOR, SİLİNEMEZ!\""},
        {"DEPOHRK", "KAYNAKDEPO", "DEPO", "DEPO HAREKETİNDE", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the transfer's lines move stock out of it"},
        {"DEPOHRK", "HEDEFDEPO", "DEPO", "DEPO HAREKETİNDE", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the transfer's lines move stock into it"},
        {"SERI", "STOKREFNO", "STOK", "SERİ NUMARASINDA", E::Refused, E::CarriedAlong, G::Store,
         "stock::StockCardStore::remove", "\"... SERİ NUMARASINDA KULLANILIYOR, SİLİNEMEZ!\""},
        {"SERI", "GEVRREFNO", "IRSFAT,DEPOHRK,URSONUC,KONSINYE", "SERİ NUMARASINDA", E::Refused,
         E::CarriedAlong, G::Store,
         "serial::cutBelowIssuedRefusal (trade::IrsFatPosting, stock::DepoHrkPosting), "
         "serial::transferIssuedRefusal (stock::DepoHrkPosting)",
         "a unit that left stock keeps its entry: the entry's delete and a re-save bringing in "
         "fewer units than left are refused (\"BU EVRAKLA GİREN ... ALTINA İNDİRİLEMEZ\"); a "
         "transfer whose target issued the units it moved is neither deleted nor changed (\"BU "
         "SEVKLE ... SEVK SİLİNEMEZ\"); a re-save keeping the units carries them along, and so "
         "does a changed warehouse unless a unit it brought in has moved on (refused by "
         "serial::AgreementWatch, naming the document)"},
        {"SERI", "CEVRREFNO", "IRSFAT,DEPOHRK,URSONUC,DURETIM,KONSINYE", "SERİ NUMARASINDA",
         E::CarriedAlong, E::CarriedAlong, G::Store,
         "serial release of the issuing documents (trade::IrsFatPosting, stock::DepoHrkPosting, "
         "trade::Consignment, stock::ProductionResultStore, "
         "stock::NonStandardProductionStore), serial::cameBackRefusal",
         "an issuing document (sale, exit, consignment slip, a production's materials: the "
         "documents without a serial window issue by quantity) deleted "
         "puts its units back in stock where they were; a changed warehouse carries them along; "
         "refused while a unit it issued has come back in stock on a later entry (\"BU FİŞLE "
         "ÇIKAN ... STOĞA GERİ DÖNMÜŞ, FİŞ SİLİNEMEZ\")"},
        {"SERI", "DEPO", "DEPO", "SERİ NUMARASINDA", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "a unit in stock is in this warehouse"},
        {"SEVKSERI", "SEVKREFNO", "DEPOHRK", "SEVKLE TAŞINAN ÜRÜNDE", E::Owned, E::Owned, G::Store,
         "stock::DepoHrkPosting::save/remove (serial::dropCarried, serial::carryAwaited)",
         "what a transfer carried of goods still waiting for their numbers is written anew with "
         "each save of the transfer and goes with its delete"},
        {"SEVKSERI", "STOKREFNO", "STOK", "SEVKLE TAŞINAN ÜRÜNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "a carried row is a transfer line's: the line's movement keeps the card's delete refused, "
         "and a changed card on the line carries the row along with the transfer's save"},
        {"SEVKSERI", "EVRAKREFNO", "IRSFAT,DEPOHRK,URSONUC", "SEVKLE TAŞINAN ÜRÜNDE", E::Refused,
         E::CarriedAlong, G::Store,
         "serial::AgreementWatch (trade::IrsFatPosting, stock::DepoHrkPosting, "
         "stock::ProductionResultStore, stock::NonStandardProductionStore)",
         "a receipt whose waiting goods a transfer carried on is neither deleted nor lowered "
         "under them (refused naming the transfer); a number typed later settles the carried "
         "goods where the record took them"},
        {"SEVKSERINO", "SEVKREFNO", "DEPOHRK", "SEVKLE TAŞINAN ÜRÜNDE", E::Owned, E::Owned,
         G::Store, "stock::DepoHrkPosting::save/remove (serial::takeBackMoved, serial::moveUnits)",
         "the numbered units a transfer moved go back to its source before its change or delete "
         "(refused naming the document that took a unit on from its target) and are taken anew "
         "with its save"},
        {"SEVKSERINO", "STOKREFNO", "STOK", "SEVKLE TAŞINAN ÜRÜNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "a moved unit is a transfer line's: the line's movement keeps the card's delete refused, "
         "and a changed card on the line gives the units back and takes the new card's with the "
         "transfer's save"},
        {"SEVKSERINO", "SERIREFNO", "SERI", "SEVKLE TAŞINAN ÜRÜNDE", E::Refused, E::NotApplicable,
         G::Store,
         "serial::AgreementWatch (trade::IrsFatPosting, stock::DepoHrkPosting, "
         "stock::SerialEntry::save)",
         "a unit a transfer moved is on hand at its target: its entry's delete or the removal of "
         "its number there would leave that warehouse short and is refused; a SERI row's key "
         "never changes"},
        {"TOMRUK", "EVRAKREFNO", "IRSFAT,DEPOHRK", "TOMRUK FİŞİNDE", E::Owned, E::Owned, G::Store,
         "trade::IrsFatPosting::remove, stock::DepoHrkPosting::remove",
         "the log detail of its waybill, invoice or warehouse document goes with it"},
        {"TOMRUK", "CARIREFNO", "CARI", "TOMRUK FİŞİNDE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the log detail names its supplier"},
        {"TOMRUKKALEM", "TOMRUKREFNO", "TOMRUK", "TOMRUK KALEMİNDE", E::Owned, E::Owned,
         G::Database, "ON DELETE CASCADE", "the log detail's own rows"},
        {"SIPARIS", "CARIREFNO", "CARI", "SİPARİŞTE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the order is the account's", kOrderName},
        {"SIPARIS", "KULID", "NETCARI,PRGUSER", "SİPARİŞTE", E::NotApplicable, E::NotApplicable,
         G::None, "",
         "who entered the order (a web customer or a user); a name shown, no figure rests on it"},
        {"SIPARIS", "DVZREFNO", "DOVIZTIP", "SİPARİŞTE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CurrencyList::remove", "the order's prices are in this currency", kOrderName},
        {"SIPARIS", "SANOKREFNO", "SANOK", "SİPARİŞTE", E::NotApplicable, E::NotApplicable, G::None,
         "", "a point of sale lives in the system database and goes only with its company"},
        {"SIPKALEM", "SIPREFNO", "SIPARIS", "SİPARİŞ KALEMİNDE", E::Owned, E::Owned, G::Store,
         "trade::OrderStore", "the order's own lines"},
        {"SIPKALEM", "STOKREFNO", "STOK", "SİPARİŞ KALEMİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "\"BU STOK ... NUMARALI SİPARİŞTE KULLANILIYOR, SİLİNEMEZ!\""},
        {"SIPKAPAT", "SIPREFNO", "SIPARIS", "SİPARİŞ KAPATMADA", E::Refused, E::CarriedAlong,
         G::Store, "trade::OrderStore::save, ::remove",
         "a closing is half of a document's record: a closed order's delete, another account or "
         "kind, or a closed stock's lines below what was closed are refused naming the closing "
         "document (\"BU SİPARİŞTEKİ ... NOLU EVRAKLA KAPATILMIŞ ...\"); renumbered, its "
         "closings follow its key"},
        {"SIPKAPAT", "STKREFNO", "STOK", "SİPARİŞ KAPATMADA", E::Refused, E::CarriedAlong, G::Store,
         "stock::StockCardStore::remove", "the closed line of the order holds the same card"},
        {"SIPKAPAT", "EVRSERI", "IRSFAT", "SİPARİŞ KAPATMADA", E::Refused, E::CarriedAlong,
         G::Store,
         "trade::IrsFatPosting::save, ::remove, ::backToWaybill, trade::WaybillMerge::merge, "
         "::undo (trade::ClosingRefs::keepTrue)",
         "a closing names the line that fulfilled the order by series, number, kind (ACK) and "
         "stock among the customer's documents: a renumbered document or one of another kind "
         "(invoiced, back to its waybill) takes it along; a quantity below what it closed, another "
         "account, the document's delete, a merge taking it away or an undo leaving less are "
         "refused naming the order (\"BU EVRAKTAKİ ... NOLU SİPARİŞİ KAPATIYOR ...\")"},
        {"SIPKAPAT", "EVRNO", "IRSFAT", "SİPARİŞ KAPATMADA", E::Refused, E::CarriedAlong, G::Store,
         "trade::IrsFatPosting::save, ::remove, ::backToWaybill, trade::WaybillMerge::merge, "
         "::undo (trade::ClosingRefs::keepTrue)",
         "the number of the closing line, kept with its series (see EVRSERI)"},
        {"URUN", "STOKREFNO", "STOK", "REÇETEDE", E::Refused, E::CarriedAlong, G::Store,
         "stock::StockCardStore::remove", "\"... REÇETEDEN ÇIKARILMADAN SİLİNEMEZ!\""},
        {"HAMMADDE", "URUNREFNO", "URUN", "REÇETE HAMMADDESİNDE", E::Owned, E::Owned, G::Database,
         "ON DELETE CASCADE", "the recipe's own rows"},
        {"HAMMADDE", "KALEMSTKREFNO", "STOK", "REÇETE HAMMADDESİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove", "a card a recipe names is refused"},
        {"SEVKKALEM", "URSEVKREFNO", "URSEVK", "SEVK EMRİ KALEMİNDE", E::Owned, E::Owned,
         G::Database, "ON DELETE CASCADE", "the order's own lines"},
        {"SEVKKALEM", "URREFNO", "URUN", "SEVK EMRİ KALEMİNDE", E::Refused, E::Refused, G::Store,
         "stock::RecipeStore::save, ::remove",
         "a result consumes by the recipe: its delete and another product are refused while an "
         "order makes it (\"BU REÇETE ... NOLU SEVK EMRİNDE KULLANILIYOR, REÇETE SİLİNEMEZ\"), "
         "its materials and quantities while a result is stored (\"... ÜRETİM SONUÇ FİŞİNDE "
         "KULLANILIYOR, REÇETENİN HAMMADDELERİ VE MİKTARLARI DEĞİŞTİRİLEMEZ\")"},
        {"SEVKKALEM", "STKREFNO", "STOK", "SEVK EMRİ KALEMİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove", "\"... SEVK EMRİNDE ... SİLİNEMEZ!\""},
        {"URSONUC", "SEVKREFNO", "URSEVK", "ÜRETİM SONUCUNDA", E::Refused, E::Refused, G::Store,
         "stock::ProductionOrderStore",
         "\"BU SEVK EMRİNE AİT ÜRETİM SONUÇ FİŞİ VAR, SEVK EMRİ SİLİNEMEZ\"; a locked order is not "
         "edited"},
        {"URSONUC", "DEPOREFNO", "DEPO", "ÜRETİM SONUCUNDA", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the products enter this warehouse"},
        {"URSONUC", "KAYNAKDEPO", "DEPO", "ÜRETİM SONUCUNDA", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the materials leave this warehouse"},
        {"DURETIM", "KAYNAKDEPO", "DEPO", "STANDART DIŞI ÜRETİMDE", E::Refused, E::CarriedAlong,
         G::Map, "stock::ReferenceStore::remove", "the materials leave this warehouse"},
        {"DURETIM", "HEDEFDEPO", "DEPO", "STANDART DIŞI ÜRETİMDE", E::Refused, E::CarriedAlong,
         G::Map, "stock::ReferenceStore::remove", "the products enter this warehouse"},
        {"TAKSAT", "CARIREFNO", "CARI", "TAKSİTLİ SATIŞTA", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the down payment and the instalments are the account's"},
        {"TAKSAT", "FATURAREFNO", "IRSFAT", "TAKSİTLİ SATIŞTA", E::Refused, E::Refused, G::Store,
         "trade::IrsFatPosting (instalmentSaleRefusal, instalmentTotalRefusal)",
         "the sale spreads the invoice's total: its delete and another total or account are "
         "refused"},
        {"TAKSITLER", "TAKSATREFNO", "TAKSAT", "TAKSİTTE", E::Owned, E::Owned, G::Store,
         "finance::InstalmentStore (saveSale, removeSale)",
         "the sale's own rows, written again with its plan; with a collection its plan, down "
         "payment and amount stay (another is refused) and its delete is refused"},
        {"TAKSITLER", "CARREFNO", "CARI", "TAKSİTTE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the instalments are the account's"},
        {"TAKSITLER", "EVRAKREFNO", "CARIHAREKET", "TAKSİTTE", E::CarriedAlong, E::CarriedAlong,
         G::Store, "finance::LedgerWriter::payAgain and the TAKSITLER trigger",
         "the paying row's delete leaves its instalments unpaid; its change pays again what its "
         "lira value reaches"},
        {"SEPET", "CARIREFNO", "NETCARI,CARI", "WEB MAĞAZA SEPETİNDE", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "a basket is the web shop's working list, emptied when ordered; no stored figure rests on "
         "it"},
        {"SEPET", "STOKREFNO", "STOK", "WEB MAĞAZA SEPETİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "\"... WEB MAĞAZA SEPETİNDE KULLANILIYOR, SİLİNEMEZ!\""},
        {"SEPET", "DVZREFNO", "DOVIZTIP", "WEB MAĞAZA SEPETİNDE", E::Refused, E::CarriedAlong,
         G::Map, "finance::CurrencyList::remove", "the basket's prices are in this currency"},
        {"KONSINYE", "KAYNAKDEPO", "DEPO", "KONSİNYE FİŞİNDE", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the consignment's lines move stock out of it"},
        {"KONSINYE", "HEDEFDEPO", "DEPO", "KONSİNYE FİŞİNDE", E::Refused, E::CarriedAlong, G::Map,
         "stock::ReferenceStore::remove", "the consignment's lines move stock into it"},
        {"KONSINYE", "CARIREFNO", "CARI", "KONSİNYE FİŞİNDE", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the goods are at this account"},
        {"TESLIMAT", "STKREFNO", "STOK", "TESLİMATTA", E::Refused, E::CarriedAlong, G::Store,
         "stock::StockCardStore::remove", "\"... TARİHLİ TESLİMATTA KULLANILIYOR, SİLİNEMEZ!\""},
        {"TESLIMAT", "CARIREFNO", "CARI", "TESLİMATTA", E::Refused, E::CarriedAlong, G::Map,
         "finance::CariStore::remove", "the delivery is the account's"},
        {"TESLIMAT", "EVRAKREFNO", "STKHAREKET", "TESLİMATTA", E::Refused, E::CarriedAlong,
         G::Store,
         "trade::IrsFatPosting::save, ::remove (trade::Deliveries::carryAlong, deleteRefusal)",
         "a delivery counts against its waybill line (EMIKTAR travels with the line): a re-save "
         "writes the lines under new keys and carries each delivery to its line's new key; the "
         "delivered line's removal or another stock (\"... TARİHLİ TESLİMATTA KULLANILIYOR, SATIR "
         "SİLİNEMEZ VE STOĞU DEĞİŞTİRİLEMEZ!\"), a quantity below what was delivered and the "
         "document's delete are refused"},
        {"DEVIREKSIKTESLIM", "CARIREFNO", "CARI", "DEVREDEN EKSİK TESLİMATTA", E::Refused,
         E::CarriedAlong, G::Map, "finance::CariStore::remove",
         "the quantity still owed is the account's"},
        {"DEVIREKSIKTESLIM", "ESERI", "IRSFAT", "DEVREDEN EKSİK TESLİMATTA", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "the series of the previous period's sale, in that period's database: a name shown "
         "beside the quantity still owed, which is carried as a figure of its own"},
        {"DEVIREKSIKTESLIM", "EVRAKNO", "IRSFAT", "DEVREDEN EKSİK TESLİMATTA", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "the number of the previous period's sale, in that period's database (see ESERI)"},
        {"DEVIREKSIKTESLIM", "STKREFNO", "STOK", "DEVREDEN EKSİK TESLİMATTA", E::Refused,
         E::CarriedAlong, G::Store, "stock::StockCardStore::remove",
         "\"... DEVREDEN EKSİK TESLİMATTA KULLANILIYOR, SİLİNEMEZ!\""},
        {"GIDERKALEM", "GREFNO", "GIDERGRP", "GİDER KALEMİNDE", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeGroup", "a group with items is not deleted"},
        {"GIDERHRK", "GIDERREFNO", "GIDERKALEM", "GİDER HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeItem",
         "the expense totals are sums per item"},
        {"GIDERHRK", "GIDERGRPREFNO", "GIDERGRP", "GİDER HAREKETİNDE", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeGroup",
         "the expense totals are sums per group"},
        {"GIDERHRK", "FATNO", "IRSFAT", "GİDER HAREKETİNDE", E::CarriedAlong, E::CarriedAlong,
         G::None, "",
         "\"İlgili Fatura No\": a text the clerk types, often a supplier's invoice kept nowhere "
         "here; no figure rests on it"},
        {"GIDODEME", "GIDREFNO", "GIDERKALEM", "GİDER ÖDEMESİNDE", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeItem", "payments per item"},
        {"GIDODEME", "GRUPREFNO", "GIDERGRP", "GİDER ÖDEMESİNDE", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeGroup", "payments per group"},
        {"GIDODEME", "SANOKREFNO", "SANOK", "GİDER ÖDEMESİNDE", E::NotApplicable, E::NotApplicable,
         G::None, "",
         "a point of sale lives in the system database and goes only with its company"},
        {"GIDEREVIRMAN", "CARIREFNO", "CARI", "CARİDEN GİDERE VİRMANDA", E::Refused,
         E::CarriedAlong, G::Map, "finance::CariStore::remove",
         "the voucher's ledger row is the account's"},
        {"GIDEREVIRMAN", "KREFNO", "PRGUSER", "CARİDEN GİDERE VİRMANDA", E::NotApplicable,
         E::NotApplicable, G::None, "",
         "the user who saved it last, in the system database; a name shown, no figure rests on it"},
        {"GIDBORC", "GRUPREFNO", "GIDERGRP", "GİDER BORCUNDA", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeGroup", "debts per group"},
        {"GIDBORC", "GIDREFNO", "GIDERKALEM", "GİDER BORCUNDA", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeItem", "debts per item"},
        {"GIDBORC", "CRVIRMAN", "GIDEREVIRMAN", "GİDER BORCUNDA", E::Owned, E::Owned, G::Database,
         "ON DELETE CASCADE", "the voucher's own expense rows"},
        {"PERURETIM", "PERREFNO", "GIDERKALEM", "PERSONEL ÜRETİMİNDE", E::Refused, E::CarriedAlong,
         G::Store, "expense::ExpenseDefinitions::removeItem", "production per person"},
        {"PERURETIM", "URUNREFNO", "STOK", "PERSONEL ÜRETİMİNDE", E::Refused, E::CarriedAlong,
         G::Store, "stock::StockCardStore::remove",
         "\"... TARİHLİ PERSONEL ÜRETİMİNDE KULLANILIYOR, SİLİNEMEZ!\""},
        {"EVRAKNUMARA", "EVRAKREFNO",
         "IRSFAT,CARIHAREKET,DEKONT,SIPARIS,URSEVK,URSONUC,DURETIM,DEPOHRK,KONSINYE,CEKBORDRO,"
         "SENETBORDRO",
         "EVRAK NUMARASINDA", E::CarriedAlong, E::CarriedAlong, G::Store,
         "core::DocumentNumberSync",
         "the claim of a number follows its document's save and delete"},
        {"DONEM", "FIRMAREFNO", "SIRKET", "DÖNEMDE", E::Refused, E::CarriedAlong, G::Store,
         "ravon::SirketStore::remove",
         "\"BU FİRMAYA AİT DÖNEMLER (...) VAR, ÖNCE BUNLARI SİLİNİZ.\""},
        {"SANOK", "SIRKETREFNO", "SIRKET", "SATIŞ NOKTASINDA", E::Owned, E::CarriedAlong, G::Store,
         "ravon::SirketStore::remove",
         "the company's points go with it while no user works at them"},
        {"SANOKUSER", "SANOKREFNO", "SANOK", "SATIŞ NOKTASI KULLANICISINDA", E::Refused,
         E::CarriedAlong, G::Store, "ravon::SirketStore::remove",
         "\"BU FİRMANIN SATIŞ NOKTALARINDA ÇALIŞAN KULLANICILAR VAR (...)\""},
        {"SANOKUSER", "USERREFNO", "PRGUSER", "SATIŞ NOKTASI KULLANICISINDA", E::Owned,
         E::CarriedAlong, G::Store, "core::UserStore::remove",
         "the user's own assignment goes with the user, as the rights do: no document stores it "
         "(documents carry the point's key, which stays)"},
        {"EVRSERI", "FREFNO", "SIRKET", "EVRAK SERİSİNDE", E::Owned, E::CarriedAlong, G::Store,
         "ravon::SirketStore::remove", "the company's own series"},
        {"EVRSERI", "SANOKREFNO", "SANOK", "EVRAK SERİSİNDE", E::Owned, E::CarriedAlong, G::Store,
         "ravon::SirketStore::remove", "the point's own series go with the point"},
        {"HAKLAR", "NESNENO", "NESNE", "HAKLARDA", E::NotApplicable, E::NotApplicable, G::None, "",
         "the objects are the program's fixed list, written by the template"},
        {"HAKLAR", "PRGKUL", "PRGUSER", "HAKLARDA", E::Owned, E::CarriedAlong, G::Store,
         "core::UserStore::remove", "the user's own rights, by name"},
        {"FRMHAKLAR", "FREFNO", "SIRKET", "FİRMA HAKLARINDA", E::Owned, E::CarriedAlong, G::Store,
         "ravon::SirketStore::remove", "the company's own rights"},
        {"FRMHAKLAR", "DONEM", "DONEM", "FİRMA HAKLARINDA", E::Owned, E::NotApplicable, G::Store,
         "ravon::DonemStore::removeRow",
         "the period's own grants, by its company and code: they go with the period, or they "
         "would come back unseen when the code is opened again; a period is never renamed"},
        {"FRMHAKLAR", "PRGKUL", "PRGUSER", "FİRMA HAKLARINDA", E::Owned, E::CarriedAlong, G::Store,
         "core::UserStore::remove", "the user's own rights, by name"},
        {"KISITLAMA", "KULREFNO", "PRGUSER", "KISITLAMADA", E::Owned, E::CarriedAlong, G::Store,
         "core::UserStore::remove", "the user's own restrictions"},
        {"PRGSTATUS", "KREFNO", "PRGUSER", "AÇIK OTURUMDA", E::NotApplicable, E::NotApplicable,
         G::None, "", "a running session's row, removed when it ends"},
        {"PRGSTATUS", "FREFNO", "SIRKET", "AÇIK OTURUMDA", E::NotApplicable, E::NotApplicable,
         G::None, "", "a running session's row, removed when it ends"},
        {"PRGSTATUS", "DREFNO", "DONEM", "AÇIK OTURUMDA", E::NotApplicable, E::NotApplicable,
         G::None, "", "a running session's row, removed when it ends"},
    };
    // The list is built at the first call and lives until the program ends, so callers may keep
    // the reference.
    return map;
}

// Columns that look like references by their name or content but need no row in referenceMap, each
// with the reason. No table and column pair stands in both lists. The delete checks below read
// referenceMap alone, so a row added here does not protect anything: a column that really names
// another table's row belongs in the map.
const QList<ReferenceException>& referenceExceptions()
{
    // Three kinds of column recur: a record's own identity (its series, number or tax number),
    // free text or a setting that names no row, and a copy kept by a trigger. For a copy the
    // original column carries the rule: CARIBAG stands here while CARIREFNO stands in the map, so
    // an account's delete is checked once for the ledger and not twice.
    static const QList<ReferenceException> exceptions{
        {"AYARLAR", "DVZKULLANIM", "a switch: whether currencies are in use"},
        {"AYARLAR", "HSFATSERI", "the series the quick sale proposes, a free text naming no row"},
        {"SANOKAYAR", "HSFATSERI", "the series the point's quick sale proposes, a free text"},
        {"CARI", "VERGINO", "the account's own tax number"},
        {"CARI", "NETKULADI", "the account's own web-shop user name"},
        {"CARI", "CARIWEB", "the account's own web-shop field"},
        {"CARIEK", "VERGINO", "the invoice address's own tax number"},
        {"CEKV2", "BANKA", "the cheque's drawee bank, a name typed from the cheque"},
        {"CEKV2", "BANKHESNO", "the cheque's own account number at its bank"},
        {"CEKV2", "CEKNO", "the cheque's own number"},
        {"SENETV2", "SENETNO", "the note's own number"},
        {"SERI", "SERINO", "the unit's own serial number"},
        {"TOMRUK", "TARTIFISNO", "the log detail's own weighing slip number"},
        {"GIDERHRK", "DONEMI", "the month the amount is for, a text typed or chosen"},
        {"SIRKET", "VNO", "the company's own tax number"},
        {"DONEM", "DONEM", "the period's own code"},
        {"EVRSERI", "SERI", "the default series itself, proposed to new documents"},
        {"EVRAKSAYAC", "SERI", "the series the counter counts"},
        {"EVRAKSAYAC", "SONNO", "the last number the counter gave"},
        {"EVRAKNUMARA", "SERI",
         "the claimed series itself, written from its document (EVRAKREFNO) by "
         "core::DocumentNumberSync"},
        {"EVRAKNUMARA", "EVRAKNO",
         "the claimed number itself, written from its document (EVRAKREFNO) by "
         "core::DocumentNumberSync"},
        {"CARIHAREKET", "CARIBAG",
         "a copy of CARIREFNO (NULL for the cash box, -1) kept by a trigger so that the ledger "
         "carries a foreign key to CARI; CARIREFNO's row tells what a delete does"},
        {"EVRSERI", "SANOKNO",
         "a copy of SANOKREFNO (0 for none) kept by a trigger for the unique constraint"},
        {"DEKONT", "EVRAKSERI", "the document's own series"},
        {"DEKONT", "EVRAKNO", "the document's own number"},
        {"CEKBORDRO", "EVRAKSERI", "the document's own series"},
        {"CEKBORDRO", "EVRAKNO", "the document's own number"},
        {"SENETBORDRO", "EVRAKSERI", "the document's own series"},
        {"SENETBORDRO", "EVRAKNO", "the document's own number"},
        {"IRSFAT", "IRSERI", "the document's own series"},
        {"IRSFAT", "IRNO", "the document's own number"},
        {"IRSFAT", "FATSERI", "the document's own series"},
        {"IRSFAT", "FATNO", "the document's own number"},
        {"IRSARSIV", "IRSERI", "the document's own series"},
        {"IRSARSIV", "IRNO", "the document's own number"},
        {"DEPOHRK", "EVRAKSERI", "the document's own series"},
        {"DEPOHRK", "EVRAKNO", "the document's own number"},
        {"SIPARIS", "EVRAKSERI", "the document's own series"},
        {"SIPARIS", "EVRAKNO", "the document's own number"},
        {"URSEVK", "EVRAKSERI", "the document's own series"},
        {"URSEVK", "EVRAKNO", "the document's own number"},
        {"URSONUC", "EVRSERI", "the document's own series"},
        {"URSONUC", "EVRNO", "the document's own number"},
        {"DURETIM", "EVRSERI", "the document's own series"},
        {"DURETIM", "EVRNO", "the document's own number"},
        {"KONSINYE", "EVRSERI", "the document's own series"},
        {"KONSINYE", "EVRNO", "the document's own number"},
        {"GIDEREVIRMAN", "EVRAKSERI", "the document's own series"},
        {"GIDEREVIRMAN", "EVRAKNO", "the document's own number"},
        {"HAMMADDE", "KALEMSIRANO", "the row's place in its recipe"},
        {"STKGRP", "NETSIRANO", "the group's place in the web shop's list"},
    };
    return exceptions;
}

// Selects the map rows whose target list contains the table, whatever their guard or effect, so
// callers filter for themselves. The comparison is by whole name and is case-sensitive: "CEK"
// finds the EVRAKKURU row, which lists it, but not the rows that list only CEKBORDRO. A row with
// several targets is found under each of them: "CEKBORDRO" yields the three CARIHAREKET document
// columns, CEKHRK.BORDROREFNO and EVRAKNUMARA.EVRAKREFNO.
QList<Reference> referencesTo(const QString& table)
{
    // Stays empty for a table that no row names as a target, including a misspelt or lower-case
    // name. The callers' loops then do nothing: inUseRefusal answers nullopt without a query, and
    // foreignKeyRefusal falls back to its general wording.
    QList<Reference> list;
    // Walking the map from the top keeps its order in the result, which both callers rely on when
    // they stop at the first match. A target list is split anew for each row, so a lookup costs
    // one pass over the map; that is small beside the queries that follow it.
    for (const Reference& r : referenceMap())
        if (QString::fromLatin1(r.target).split(QLatin1Char(',')).contains(table))
            list.append(r);
    return list;
}

// Asks, before a delete, whether a row guarded by the map still holds the key. It only reads, and
// through the caller's transaction, so it sees what that transaction sees and locks nothing
// against a holder written afterwards; deleteReferencedRow covers that case where a foreign key
// exists. A database error is not caught here and reaches the caller. The argument what is the
// noun of the message, such as DEPO, and does not influence the search.
std::optional<Refusal> inUseRefusal(db::Transaction& tr, const QString& table, int key,
                                    const QString& what)
{
    // Runs at most one existence query per map-guarded row, plus one naming query for the holder
    // found. The order decides which holder the clerk reads about: for DEPO the company settings
    // come before the invoices, so a warehouse that is both the default one and used on an invoice
    // is refused because of the settings first.
    for (const Reference& r : referencesTo(table)) {
        // The other guards are enforced elsewhere: Database rows by the engine when the DELETE
        // runs, Store rows by the module named in the map, and None rows do not stop a delete. For
        // STOK no row has the Map guard, so this function returns nullopt without a single query,
        // and the stock card's store has to ask for itself. The delete effect is not examined
        // here, so a Map row must be one whose delete is Refused, as the present ones are; an
        // Owned row marked Map would block the delete of its owner.
        if (r.guard != ReferenceGuard::Map)
            continue;
        // SQL takes no parameter in place of a table or column name, so both are written into the
        // statement text. They come from the map's literals and never from the caller; only the
        // key is bound as a value.
        const QString holding = QString::fromLatin1(r.table);
        // Used twice: in the existence query, and in place of %1 in the naming query, so both look
        // at the same reference.
        const QString column = QString::fromLatin1(r.column);
        // Both queries call their parameter :K, which lets one parameter map serve them. A new
        // naming text has to use the same name.
        const QVariantMap k{{QStringLiteral("K"), key}};
        // Selects the constant 1 and at most one row, since only the existence of a holder matters
        // and not how many there are. For a warehouse on invoices the text becomes SELECT FIRST 1
        // 1 FROM IRSFAT WHERE DEPOREFNO = :K. A null answer is taken to mean that no row holds the
        // key, and the search goes on with the next reference.
        if (db::Query::scalar(
                tr, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 = :K").arg(holding, column),
                k)
                .isNull())
            continue;
        // Stays empty when the reference has no naming query, or when that query yields NULL or
        // blanks. That is no error: the refusal stands either way and only loses its bracketed
        // document.
        QString document;
        // The pointer is tested before its first character, so a row may leave the naming text out
        // or give an empty one. The query runs only once a holder is known, so a delete that meets
        // no holder pays nothing for it. It picks the lowest REFNO among the holders, which gives
        // the clerk one definite document to look up even when many use the row.
        if (r.nameSql && *r.nameSql)
            document = db::Query::scalar(tr, QString::fromLatin1(r.nameSql).arg(column), k)
                           .toString()
                           .trimmed();
        // The holder texts contain Turkish letters such as Ş and İ, which take more than one byte
        // in UTF-8, so reading them as Latin-1 would garble the message. Table names, column names
        // and naming queries are plain ASCII, for which fromLatin1 is enough.
        const QString holder = QString::fromUtf8(r.holder);
        // With the holder İRSALİYE/FATURADA and the document A-15 this gives "İRSALİYE/FATURADA
        // (A-15)"; for a settings row, which has no naming query, it is the holder alone.
        const QString where =
            document.isEmpty() ? holder : QStringLiteral("%1 (%2)").arg(holder, document);
        // Passing both texts to one arg call replaces the two places in a single pass, so a
        // percent sign and digit inside a document's series are not taken for a placeholder. For
        // what = DEPO the message reads "BU DEPO İRSALİYE/FATURADA (A-15) KULLANILIYOR,
        // SİLİNEMEZ!". The search ends here: further holders are not listed, and the clerk meets
        // the next one at the next attempt.
        return Refusal{QStringLiteral("BU %1 %2 KULLANILIYOR, SİLİNEMEZ!").arg(what, where),
                       QStringLiteral("DİKKAT")};
    }
    // Means only that no map-guarded row holds the key. References under the Database or Store
    // guard may still exist, so the caller cannot take this as proof that the row is unused.
    return std::nullopt;
}

// Turns the engine's foreign key error into the refusal that inUseRefusal would have worded,
// without the document's name. It works from the error and the map alone and runs no query, so it
// does not depend on the state of the transaction in which the statement failed. The table
// argument is the one the row was to be deleted from, not the one holding it; the holding table
// comes from the error.
std::optional<Refusal> foreignKeyRefusal(const db::DbError& e, const QString& table,
                                         const QString& what)
{
    // Another kind of failure, such as a lock conflict, is not a matter of use. nullopt tells the
    // caller to pass the original error on and not show a misleading refusal.
    if (!e.isReferenceInUse())
        return std::nullopt;
    // Trimmed because padding around the name would make the comparison with the map's table names
    // fail, and the message would lose its exact holder.
    const QString holding = e.foreignKey().table.trimmed();
    // Empty serves as the sign that no map row matched, which the fallback after the loop tests.
    QString holder;
    // The guard is not looked at, unlike in inUseRefusal: a table under the Store or Map guard can
    // carry a foreign key as well, and its holder text fits just the same. Only the table is
    // compared, not the column, so for a table with several references to the same target the
    // first row supplies the words: a cheque holding an account is reported as ÇEKTE, the text of
    // CEKV2.CARIREFNO, which stands before GIRISCARI and TAHBANKA. Letter case is ignored for the
    // engine's name, while the target lookup in referencesTo is exact.
    for (const Reference& r : referencesTo(table))
        if (holding.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0) {
            holder = QString::fromUtf8(r.holder);
            // Without this stop a later row of the same table would overwrite the text, and the
            // last reference would name the holder in place of the first.
            break;
        }
    // The engine has already refused the delete, so a refusal is due even when the map has no row
    // from the holding table to this target. The general words then stand in for the holder: for
    // what = DEPO the clerk reads "BU DEPO KAYITLI BİR BELGEDE KULLANILIYOR, SİLİNEMEZ!".
    if (holder.isEmpty())
        holder = QStringLiteral("KAYITLI BİR BELGEDE");
    // The sentence and the caption match those of inUseRefusal, so the clerk sees one kind of
    // message whether the holder was found before the delete or by it. A change of wording has to
    // be made in both places.
    return Refusal{QStringLiteral("BU %1 %2 KULLANILIYOR, SİLİNEMEZ!").arg(what, holder),
                   QStringLiteral("DİKKAT")};
}

// Deletes one row by its REFNO and reports a foreign key's objection as a RefusalError. It does
// not call inUseRefusal: a reference without a foreign key would go unnoticed here, so the caller
// has to ask that function first, in the same transaction. Take STKGRP, whose one reference,
// STOK.GRUPREFNO, is left to the engine: inUseRefusal lets it pass, the DELETE fails on a group in
// use, and with what = GRUP the error becomes "BU GRUP STOK KARTINDA KULLANILIYOR, SİLİNEMEZ!".
void deleteReferencedRow(db::Transaction& tr, const QString& table, int key, const QString& what)
{
    // Firebird checks a foreign key when the statement runs and not at the commit, so guarding
    // this one statement is enough to catch the objection. Nothing is committed here: the delete
    // takes effect with the caller's commit, and rows removed by ON DELETE CASCADE go or stay
    // together with it.
    try {
        // The table name is written into the text and must therefore be a name fixed in the
        // program, never something typed. The statement fits only tables whose key column is
        // REFNO. The number of rows deleted is not checked, so a key that no longer exists passes
        // silently, as it does when another clerk has already deleted the row.
        db::Query::run(tr, QStringLiteral("DELETE FROM %1 WHERE REFNO = :K").arg(table),
                       {{QStringLiteral("K"), key}});
    } catch (const db::DbError& e) {
        // A stored row another clerk's save wrote while this delete ran, unseen by inUseRefusal.
        if (const auto refusal = foreignKeyRefusal(e, table, what))
            throw RefusalError(*refusal);
        // Rethrows the caught error itself, with its type and details intact, so callers can still
        // tell a lock conflict from other failures. The transaction is not rolled back on either
        // path out of this handler; the caller that opened it decides what becomes of its earlier
        // work.
        throw;
    }
}

} // namespace core
