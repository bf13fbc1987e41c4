#pragma once
// The cheque and note portfolio as data: the two families and their tables, the eight
// bordereau kinds of each with their titles and ledger kinds, the positions an instrument
// can be in, the position each kind writes, and which instruments a kind may take. Cheques
// and notes follow the same rules; only the tables, columns and texts differ, so everything
// here takes the family.
#include "finance/LedgerDocKind.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace finance {

namespace portfolio {

enum class Family { Cheque, Note };

// Bordereau kinds are numbered 1 to 8: 1-4 bring instruments in, 5-8 send them out.
constexpr int KindCount = 8;
inline bool isKind(int kind)
{
    return kind >= 1 && kind <= KindCount;
}
inline bool isEntryKind(int kind)
{
    return kind >= 1 && kind <= 4;
}

// Where a family keeps its rows.
struct Tables
{
    QString instrument;    // CEKV2 / SENETV2
    QString header;        // CEKBORDRO / SENETBORDRO
    QString movement;      // CEKHRK / SENETHRK
    QString instrumentKey; // CEKREFNO / SENETREFNO (in the movement table)
    QString number;        // CEKNO / SENETNO
    QString type;          // CEKTIPI / SENETTIPI
    QString rateTable;     // EVRAKKURU.EVRTABLO: "CEK" / "SENET"
    bool hasBankColumns;   // BANKA, SUBE, BANKHESNO, KESIDEYERI (cheques only)
};
const Tables& tables(Family family);

QString kindTitle(Family family, int kind); // "Çek Giriş Bordrosu", ...; empty outside 1-8
// The ledger kind of the bordereau kind ("Çek Giriş Brd.", ...); std::out_of_range outside 1-8.
LedgerDocKind ledgerKind(Family family, int kind);
// The kind whose title is exactly the text; 0 when none.
int kindOfTitle(Family family, const QString& title);

namespace Position {
inline const QString Portfoyde = QStringLiteral("Portföyde");
inline const QString CiroEdildi = QStringLiteral("Ciro Edildi");
inline const QString IadeEdildi = QStringLiteral("İade Edildi");
inline const QString Tahsilde = QStringLiteral("Tahsilde");
inline const QString Teminatta = QStringLiteral("Teminatta");
inline const QString TahsilEdildi = QStringLiteral("Tahsil Edildi");
inline const QString TahsilEdildiBanka = QStringLiteral("Tahsil Edildi.");
inline const QString Odendi = QStringLiteral("Ödendi");
inline const QString OdendiBanka = QStringLiteral("Ödendi.");
inline const QString Iptal = QStringLiteral("İptal");
} // namespace Position

// The position a saved line of the kind gives its instrument.
QString positionOfKind(int kind);
// Whether the position records an operation (collection, payment, cancellation): such an
// instrument counts as moved until the operation is undone.
bool recordsOperation(const QString& position);
// The movement direction of the kind: "G" for 1-4, "Ç" for 5-8.
QString directionOfKind(int kind);

// The instrument types offered in the lines and the one a new line of the kind starts with
// (empty when the kind gives none).
QStringList instrumentTypes(Family family);
QString defaultInstrumentType(Family family, int kind);
// Kinds whose lines may be typed (new instruments): 1 and 5; the others only pick.
inline bool typesLines(int kind)
{
    return kind == 1 || kind == 5;
}

// The condition an instrument must meet to be taken by a bordereau of the kind, as SQL on the
// instrument table's columns; the account is the parameter :ACCOUNT when usesAccount. Kind 1
// takes no existing instrument (empty condition).
struct Eligibility
{
    QString condition;
    bool usesAccount = false;
    QVariantMap params(int account) const;
};
Eligibility eligibility(int kind);
// The same condition on values, for callers that hold the instrument already.
bool eligible(int kind, const QString& position, int holder, int enteredFrom, int account);

// The texts of a family that the windows show.
struct Texts
{
    QString movedLine;            // "HAREKET GÖRMÜŞ ÇEK DEĞİŞTİRİLEMEZ"
    QString pickOnly;             // "Lütfen Uygun Pozisyondaki Çekler Arasından Seçiniz!\r..."
    QString noEditInPosition;     // "Bu Pozisyonda Çek Bilgileri Değiştirilemez"
    QString deleteMoved;          // "BORDRODA HAREKET GÖRMÜŞ ÇEK VAR SİLİNEMEZ"
    QString onlyLine;             // "ZATEN TEK ÇEK VAR LÜTFEN BORDROYU SİLİNİZ"
    QString lineMoved;            // "BU ÇEK HAREKET GÖRMÜŞ SİLİNEMEZ"
    QString sequentialNeedsLine;  // "BULUNDUĞUNUZ SATIRA AİT BİLGİLER DOLDURULMADAN ..."
    QString numberNotIncremental; // "ÇEK NO ARTIRILABİLİR ÖZELLİKTE BİR NUMARA DEĞİL"
    QString alreadyPicked;        // "Seçtiğiniz çeklerden daha önce aktarılmış olan var."
    QString takenMeanwhile;       // the save's refusal when an instrument moved meanwhile
    QString tooManyPicked;        // more than the hand-over holds
    QString datedBeforeMovement;  // a bordereau dated before an instrument's last movement
    QString datedAfterMovement;   // a bordereau re-dated after an instrument's next movement
    QString operationBeforeMovement; // an operation dated before an instrument's last movement
    QString negativeAmount;          // "ÇEK TUTARI EKSİ OLAMAZ"
    QString noDueDate;               // a line without its due date
    QString noun;                    // "ÇEK" / "SENET"
};
const Texts& texts(Family family);

// How many instruments one pick may hand over.
constexpr int MaxPicked = 100;

} // namespace portfolio

} // namespace finance
