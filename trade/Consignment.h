#pragma once
// Consignment slips (KONSINYE): stock handed to a customer in trust goes out on an exit slip
// ("Ç") and comes back on an entry slip ("G"); the lines are STKHAREKET rows of the slip's kind
// with price 0, so stock on hand follows them. Save and delete are one unit of work each on the
// transaction given: written and committed retaining, or rolled back retaining and thrown on.
#include "stock/StockDocKind.h"
#include "trade/IrsFatPosting.h"

#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Transaction;
}

namespace trade {

struct ConsignmentSlip
{
    int REFNO = 0; // 0 for a slip not saved yet
    QDate TARIH;
    QString EVRSERI;
    QVariant EVRNO; // null while empty
    QString TIPI;   // "Ç" exit, "G" entry
    QString ACK;
    int KAYNAKDEPO = 0; // exit slips
    int HEDEFDEPO = 0;  // entry slips
    int CARIREFNO = 0;  // not required
    // What was read of the stored slip when it was loaded or last saved: its save and delete
    // are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

struct ConsignmentLine
{
    int STKREFNO = 0;
    db::Decimal MIKTAR;
};

// A stock card as a slip's line shows it: name, barcode and unit.
struct ConsignmentStock
{
    int REFNO = 0;
    QString STOKADI;
    QString BARKOD;
    QString BIRIM;
};

// One row of the analysis: per customer and stock what went out and what came back.
struct ConsignmentBalance
{
    int CARIREFNO = 0;
    QString UNVANI;
    int STOKREFNO = 0;
    QString STOKADI;
    // The view sums binary columns; each sum enters at its four decimals, so what went out
    // and came back in equal parts differs by exactly 0.
    db::Decimal TOPCMIK;
    std::optional<db::Decimal> TOPGMIK; // none when nothing came back
    db::Decimal FARK() const { return TOPCMIK - TOPGMIK.value_or(db::Decimal()); }
};

namespace Consignment {
QString tipiOf(stock::DocKind docKind); // "G" for the entry slip, else "Ç"
// The slip kind of a text handed in (a menu command's argument): the entry slip for its text,
// else the exit slip.
stock::DocKind slipKindOf(const QString& text);
// The slip kind of a stored KONSINYE.TIPI: the entry slip for "G", else the exit slip.
stock::DocKind kindOf(const QString& tipi);

// The largest number of the series among slips of that kind, plus 1 (1 for the first).
qint64 nextNumber(db::Transaction& tr, const QString& series, const QString& tipi);
std::optional<int> find(db::Transaction& tr, const QString& series, double number,
                        const QString& tipi);
// The slip with the state of it read first (ConsignmentSlip::loaded).
std::optional<ConsignmentSlip> load(db::Transaction& tr, int refNo);
// What a save or delete compares: the header and the slip's stock lines, keys included.
const core::StoredShape& storedShape();
core::StoredState storedState(db::Transaction& tr, int refNo);
// "<series> <number> NOLU KONSİNYE FİŞİ"; empty for a slip that is gone.
QString storedName(db::Transaction& tr, int refNo);
QList<ConsignmentLine> loadLines(db::Transaction& tr, int refNo, const QString& tipi);
// Slips of the kind dated in the range, by date, series and number.
QList<ConsignmentSlip> list(db::Transaction& tr, const QString& tipi, const QDate& from,
                            const QDate& to);

// The first reason the slip cannot be saved: no warehouse, no line (or a line without a
// stock), a line below zero, series or number empty.
std::optional<core::Refusal> refusal(const ConsignmentSlip& slip,
                                     const QList<ConsignmentLine>& lines);
// Writes the header and replaces its lines; returns the key. Throws the refusal of refusal()
// (core::RefusalError), writing nothing, while it refuses.
// A stored slip is saved only over what slip.loaded read (core::requireUnchanged); `written`
// receives the state the save wrote, read inside its unit of work.
int save(db::Transaction& tr, ConsignmentSlip slip, const QList<ConsignmentLine>& lines,
         core::StoredState* written = nullptr);
// Deletes the slip with its lines; refused like save() when it is no longer what `loaded` read.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded = {});

QList<ConsignmentBalance> analysis(db::Transaction& tr);

// The stock a line names by key, by name or by barcode: the first of equal ones by key.
std::optional<ConsignmentStock> stockByKey(db::Transaction& tr, int refNo);
std::optional<ConsignmentStock> stockByName(db::Transaction& tr, const QString& name);
std::optional<ConsignmentStock> stockByBarcode(db::Transaction& tr, const QString& barcode);
} // namespace Consignment

} // namespace trade
