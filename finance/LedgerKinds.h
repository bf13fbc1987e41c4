#pragma once
// The document kind texts of CARIHAREKET.EVRAKTIPI. They are part of the stored data:
// statements and reports select rows by exact value or by their leading words.
#include "finance/LedgerDocKind.h"

#include <QString>
#include <QStringList>

namespace finance {

namespace LedgerKind {

inline const QString TahsilatMakbuzu = QStringLiteral("Tahsilat Makbuzu");
inline const QString OdemeMakbuzu = QStringLiteral("Ödeme Makbuzu");
inline const QString BorcDekontu = QStringLiteral("Borç Dekontu");
inline const QString AlacakDekontu = QStringLiteral("Alacak Dekontu");
inline const QString VirmanDekontu = QStringLiteral("Virman Dekontu");
inline const QString KKIleTahsilat = QStringLiteral("K.K. ile Tahsilat");
inline const QString TaksitTahsilati = QStringLiteral("Taksit Tahsilatı");
inline const QString TaksitliSatis = QStringLiteral("Taksitli Satış");
inline const QString CekGirisBrd = QStringLiteral("Çek Giriş Brd.");
inline const QString IadeCekGirisBrd = QStringLiteral("İade Çek Giriş Brd.");
inline const QString TahsildenIadeCek = QStringLiteral("Tahsilden İade Çek");
inline const QString TeminattanIadeCek = QStringLiteral("Teminattan İade Çek");
inline const QString CekCikisBrd = QStringLiteral("Çek Çıkış Brd.");
inline const QString IadeCekCikisBrd = QStringLiteral("İade Çek Çıkış Brd.");
inline const QString TahsileCekCikisi = QStringLiteral("Tahsile Çek Çıkışı");
inline const QString TeminataCekCikisi = QStringLiteral("Teminata Çek Çıkışı");
inline const QString SenetGirisBrd = QStringLiteral("Senet Giriş Brd.");
inline const QString IadeSenetGirisBr = QStringLiteral("İade Senet Giriş Br.");
inline const QString TahsildenIadeSenet = QStringLiteral("Tahsilden İade Senet");
inline const QString TeminattanIaSenet = QStringLiteral("Teminattan İa. Senet");
inline const QString SenetCikisBrd = QStringLiteral("Senet Çıkış Brd.");
inline const QString IadeSenetCikBrd = QStringLiteral("İade Senet Çık. Brd.");
inline const QString TahsileSenetCikisi = QStringLiteral("Tahsile Senet Çıkışı");
inline const QString TeminataSenetCikis = QStringLiteral("Teminata Senet Çıkış");
inline const QString CekTahsilati = QStringLiteral("Çek Tahsilatı");
inline const QString CekTahsilatiAlacak = QStringLiteral("Çek Tahsilatı Alacak");
inline const QString CekTahsilatiBorc = QStringLiteral("Çek Tahsilatı Borç");
inline const QString CekOdemesi = QStringLiteral("Çek Ödemesi");
inline const QString SenetTahsilati = QStringLiteral("Senet Tahsilatı");
inline const QString SenetTahsilatiAlac = QStringLiteral("Senet Tahsilatı Alac");
inline const QString SenetTahsilatiBorc = QStringLiteral("Senet Tahsilatı Borç");
inline const QString SenetOdemesi = QStringLiteral("Senet Ödemesi");
inline const QString GidereVirmanDek = QStringLiteral("Gidere Virman Dek.");
inline const QString AcilisFisi = QStringLiteral("Açılış Fişi");
inline const QString AlisFaturasi = QStringLiteral("Alış Faturası");
inline const QString SatisFaturasi = QStringLiteral("Satış Faturası");

// All 36 kinds in the order above.
const QStringList& all();
// The eight "Çek ..." and the eight "Senet ..." bordereau kinds, in the bordereaux' order.
const QList<LedgerDocKind>& chequeBordereauKinds();
const QList<LedgerDocKind>& noteBordereauKinds();

// Where the document rates of a row of this kind live in EVRAKKURU.EVRTABLO: "IRSFAT",
// "CEK", "SENET", "DEKONT", or "CARIHAREKET" (keyed by the ledger row's own REFNO).
QString rateTable(LedgerDocKind kind);

// Whether writers of this kind stamp the clerk's point of sale on the row.
bool stampsSalesPoint(LedgerDocKind kind);

// Whether rows of this kind keep both amount columns as their lines hold them (vouchers and
// opening slips, whose lines have a debit and a credit column). Every other writer fills only
// the column of the row's direction and leaves the other empty.
bool carriesBothAmounts(LedgerDocKind kind);

// Whether rows of this kind carry the series and number of a document. Card collections,
// instalment rows, cheque and note collections and opening rows leave both empty.
bool carriesDocumentNumber(LedgerDocKind kind);

} // namespace LedgerKind

// The cash box: ledger rows of this account have no CARI row.
constexpr int CashBoxRefNo = -1;

} // namespace finance
