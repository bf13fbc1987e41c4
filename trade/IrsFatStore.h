#pragma once
// IRSFAT: a waybill or invoice header, finding a document by its series and number, the next
// number of a new sales document, and the stored lines with their side rows (STKHAREKET,
// SATIRISKONTO, FTDETAY, RENBEDHRK).
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "trade/TradeKinds.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

struct IrsFatHeader
{
    int REFNO = 0; // 0 for a document not saved yet
    QString TIPI;
    int CARIREFNO = 0;
    QDate IRTARIHI;
    QString IRSERI;
    QVariant IRNO; // null while empty
    QDate IRHRKTAR;
    QDate FATTARIHI;
    QString FATSERI;
    QVariant FATNO;
    // The general discount percentage, every digit its binary column holds (five decimals when
    // typed, more when it follows a typed amount): 0 when empty or not above 0. The totals take
    // it as it is.
    db::ExactDouble ISKONTO;
    QString TOPE = QStringLiteral("P");
    int DEPOREFNO = 0;
    QString FATACK;
    QString IRSACK;
    QDate VADTAR;
    int PERREFNO = 0;
    int KAYNAKEVRREFNO = 0;
    int SANOKREFNO = 0;
    QDate FSEVKTAR;
};

// A colour/size row of a stored line.
struct StoredColourSize
{
    int RENKREFNO = 0;
    int BEDENREFNO = 0;
    db::Decimal MIKTAR;
};

// One stored line with what the window loads of its side rows.
struct StoredLine
{
    int REFNO = 0;
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
    db::ExactDouble BFIYAT; // as its DOUBLE PRECISION column holds it
    QVariant KDVORAN;
    QVariant GS;
    QString MIKTARHESAP;
    QVariant EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, ALCEV, EMIKTAR;
    QString ACK;              // FTDETAY, when line texts are kept
    bool hasDiscount = false; // first SATIRISKONTO row
    db::Decimal GBFIYAT;
    QString ORANTEXT;
    db::Rate ORAN; // six decimals, as the DOUBLE PRECISION column holds the combined rate
    QList<StoredColourSize> colourSize; // RENBEDHRK rows with GC other than 4
};

namespace IrsFatStore {
std::optional<IrsFatHeader> load(db::Transaction& tr, int refNo);
// The stored lines of the document (EVRAKREFNO = key, EVRAKTIPI = its kind) in the order they
// were written (by line key), so a reopened or printed document keeps its line order; line
// texts only with lineTexts, colour/size rows only with colourSize.
QList<StoredLine> loadLines(db::Transaction& tr, int refNo, stock::DocKind kind, bool lineTexts,
                            bool colourSize);
// The document a window of that kind opens for a typed series and number (for the purchase
// kinds only of that account); nullopt when there is none.
std::optional<int> find(db::Transaction& tr, WindowKind kind, const QString& series, double number,
                        int cariRefNo);
// The number proposed for a new sales document of the series (1 for the first of a series);
// nullopt for the purchase kinds, which take the supplier's number.
std::optional<qint64> nextNumber(db::Transaction& tr, WindowKind kind, const QString& series);
} // namespace IrsFatStore

} // namespace trade
