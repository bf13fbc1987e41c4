/*
 * Saves, deletes and turns back waybills and invoices, keeping the header in IRSFAT, the stock
 * movements, the ledger row, the order closings, the number register and the serial numbers in
 * step. Each of these three operations checks the user's right, opens a transaction scope,
 * compares the stored document with the state the caller loaded, and commits only at its end, so a
 * refusal thrown on the way leaves nothing half written. Facts about the old document, such as its
 * lines, warehouse and closings, are read before the writes that destroy them. Prepared statements
 * and the answer whether serial numbers exist are kept in the object for later calls.
 */
#include "trade/IrsFatPosting.h"

#include "core/AmountOverflow.h"
#include "core/DateRefusal.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "core/TurkishText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerWriter.h"
#include "platform/DecimalText.h"
#include "stock/DepoHrkEditor.h"
#include "stock/DocKindRights.h"
#include "stock/NonStandardProduction.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"
#include "trade/ClosingRefs.h"
#include "trade/Deliveries.h"
#include "trade/DocumentTotals.h"
#include "trade/EvrakKuru.h"
#include "trade/LineChecks.h"
#include "trade/TradeKinds.h"

#include <algorithm>
#include <cmath>

namespace trade {

namespace {

const QString kDikkat = QStringLiteral("Dikkat");

// Every kind a waybill or invoice has had: a save removes the lines under any of them.
QVector<stock::DocKind> documentKinds()
{
    return {stock::DocKind::AlisIrsaliyesi,
            stock::DocKind::SatisIrsaliyesi,
            stock::DocKind::AlisFaturasi,
            stock::DocKind::SatisFaturasi,
            stock::DocKind::FaturalasmisAlisIrsaliyesi,
            stock::DocKind::FaturalasmisSatisIrsaliyesi};
}

// An invalid date is stored as NULL.
QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Headers use 0 for a reference that is not chosen; it is stored as NULL rather than as a key that
// names no row.
QVariant key(int refNo)
{
    return refNo > 0 ? QVariant(refNo) : QVariant();
}

QString waybillKindOf(trade::WindowKind windowKind)
{
    return tradekind::isPurchase(windowKind) ? stockkind::alisIrsaliyesi()
                                             : stockkind::satisIrsaliyesi();
}

// A document number as the clerk typed it: whole numbers without decimals.
QString numberText(const QVariant& number)
{
    // 1250 gives "1250" and 12.5 gives "12.5". A null number would read as 0, which is why
    // shownName and storedName test for null before calling this.
    const double n = number.toDouble();
    return n == std::floor(n) ? QString::number(n, 'f', 0) : QString::number(n, 'f', 1);
}

// The invoice window of the same direction, whose kind the ledger row carries.
stock::DocKind invoiceKindOf(trade::WindowKind windowKind)
{
    return tradekind::isPurchase(windowKind) ? stock::DocKind::AlisFaturasi
                                             : stock::DocKind::SatisFaturasi;
}

// The ledger kind of an invoice kind: its rows carry the invoice's own text.
finance::LedgerDocKind ledgerKindOf(stock::DocKind invoiceKind)
{
    return tradekind::isPurchase(invoiceKind) ? finance::LedgerDocKind::AlisFaturasi
                                              : finance::LedgerDocKind::SatisFaturasi;
}

// Only the sales windows have a number that must be unique. Purchase kinds give nothing, which
// makes duplicateNumber skip them.
std::optional<core::NumberedDocument> numberedDocument(trade::WindowKind windowKind)
{
    if (windowKind == stock::DocKind::SatisFaturasi)
        return core::NumberedDocument::SalesInvoice;
    if (windowKind == stock::DocKind::SatisIrsaliyesi)
        return core::NumberedDocument::SalesWaybill;
    return std::nullopt;
}

} // namespace

IrsFatPosting::IrsFatPosting(db::Transaction& tr)
    : IrsFatPosting(tr, core::session().CompanySettings, core::session().SalesPointRefNo)
{
}

IrsFatPosting::IrsFatPosting(db::Transaction& tr, const core::CompanySettingsRecord& settings,
                             int salesPointRefNo)
    : tr_(tr), settings_(settings), salesPoint_(salesPointRefNo), movements_(tr), ledger_(tr)
{
}

// Defined here because the unique_ptr members need their complete types to destroy what they hold.
IrsFatPosting::~IrsFatPosting() = default;

// Prepares the statement on first use and returns the same one afterwards. The SQL text is ignored
// once the slot is filled, so a slot must be used with one text only.
db::Query& IrsFatPosting::statement(std::unique_ptr<db::Query>& slot, const QString& sql)
{
    if (!slot) {
        slot = std::make_unique<db::Query>(tr_);
        slot->prepare(sql);
    }
    return *slot;
}

// Runs a state query through a statement kept under its own SQL text, so repeated saves do not
// prepare it again. The rows are copied out and the cursor closed before returning, which leaves
// the statement ready for its next run.
QList<QVariantMap> IrsFatPosting::keptRows(const QString& sql, const QVariantMap& params)
{
    std::unique_ptr<db::Query>& slot = stateReads_[sql];
    db::Query& q = statement(slot, sql);
    q.bind(params);
    q.exec();
    QList<QVariantMap> rows;
    while (q.next())
        rows.append(q.row());
    q.close();
    return rows;
}

bool IrsFatPosting::invoiceNumbered(trade::WindowKind windowKind)
{
    return tradekind::isInvoiceWindowKind(windowKind);
}

// The window's kind decides which series counts, not what is filled in: an invoice made from a
// waybill carries both, and an invoice window uses FATSERI. numberOf and dateRefusal choose in the
// same way.
QString IrsFatPosting::seriesOf(const IrsFatDocument& doc)
{
    return invoiceNumbered(doc.windowKind) ? doc.header.FATSERI : doc.header.IRSERI;
}

QVariant IrsFatPosting::numberOf(const IrsFatDocument& doc)
{
    return invoiceNumbered(doc.windowKind) ? doc.header.FATNO : doc.header.IRNO;
}

// The first failing check gives the message, so the order is what the clerk experiences.
// unfinishedLine runs before the test for any line, so a half-typed row is reported as such and
// not as a document without goods. Rows with no stock do not count as goods.
std::optional<core::Refusal> IrsFatPosting::missingEntry(const IrsFatDocument& doc)
{
    if (seriesOf(doc).trimmed().isEmpty())
        return core::Refusal{QStringLiteral("Evrak Serisi Girilmeden Kayıt Yapılamaz !!"), kDikkat};
    if (numberOf(doc).isNull())
        return core::Refusal{QStringLiteral("Evrak Sıra No Girilmeden Kayıt Yapılamaz !!"),
                             kDikkat};
    if (doc.header.CARIREFNO <= 0)
        return core::Refusal{QStringLiteral("Cari Seçmeden Kayıt Yapılamaz !!"), kDikkat};
    if (doc.header.DEPOREFNO <= 0)
        return core::Refusal{QStringLiteral("Depo Seçmeden Kayıt Yapılamaz !!"), kDikkat};
    if (const auto unfinished = unfinishedLine(doc))
        return unfinished;
    const bool anyLine = std::any_of(doc.lines.begin(), doc.lines.end(),
                                     [](const StoredLine& l) { return l.STOKREFNO > 0; });
    if (!anyLine)
        return core::Refusal{QStringLiteral("Mal Kalemleri Girilmeden Kayıt Yapılamaz !!"),
                             kDikkat};
    return std::nullopt;
}

// Only the date of the window's own kind is required; the other one may be empty, and save derives
// the stored kind from which of the two are valid.
std::optional<core::Refusal> IrsFatPosting::dateRefusal(const IrsFatDocument& doc)
{
    const QDate& date =
        invoiceNumbered(doc.windowKind) ? doc.header.FATTARIHI : doc.header.IRTARIHI;
    if (!date.isValid())
        return core::Refusal{core::noDateMessage(), kDikkat};
    return std::nullopt;
}

std::optional<core::Refusal> IrsFatPosting::unfinishedLine(const IrsFatDocument& doc)
{
    for (int row = 0; row < doc.lines.size(); ++row) {
        const StoredLine& l = doc.lines[row];
        if (auto refused = stock::typedLineRefusal(row, l.STOKREFNO, l.MIKTAR, l.BFIYAT))
            return refused;
    }
    return std::nullopt;
}

// Carries out the document's arithmetic only to see whether it overflows; the sums themselves are
// thrown away. It lets save report the overflow as a refusal before the transaction scope is
// opened. Exceptions other than std::overflow_error pass through.
std::optional<core::Refusal> IrsFatPosting::totalsRefusal(const IrsFatDocument& doc)
{
    try {
        core::LineSums sums;
        for (const StoredLine& l : doc.lines) {
            // Rows without a stock add nothing to the totals.
            if (l.STOKREFNO <= 0)
                continue;
            sums.add(core::storedLineAmount(l.BFIYAT, l.MIKTAR, l.MIKTARHESAP),
                     db::Decimal::fromVariant(l.KDVORAN));
        }
        // A discount of zero or less is calculated as no discount here; amountRefusal judges the
        // percentage itself afterwards.
        const db::ExactDouble percent =
            doc.header.ISKONTO.sign() > 0 ? doc.header.ISKONTO : db::ExactDouble();
        const core::DocumentSums document = core::documentSums(sums.s0(), sums.s1(), percent);
        // The total in the alternate currency is grand * 1 / rate, so 1000 at a rate of 40 gives
        // 25, while a rate below 1 makes the figure larger and can overflow on its own. The test
        // for a positive rate also prevents a division by zero.
        if (doc.alternateRate > db::Rate())
            db::Decimal::mulDiv(document.grand, db::Decimal(1), doc.alternateRate);
        return std::nullopt;
    } catch (const std::overflow_error&) {
        return core::Refusal{core::totalsOverflowMessage(), QStringLiteral("DİKKAT")};
    }
}

std::optional<core::Refusal> IrsFatPosting::amountRefusal(const IrsFatDocument& doc)
{
    if (const auto discount = DocumentTotals::discountRefusal(doc.header.ISKONTO))
        return core::Refusal{discount->message, QStringLiteral("DİKKAT")}; // the save's caption
    // A total of exactly zero is accepted; only a negative one is refused.
    if (doc.grandTotal.sign() < 0)
        return core::Refusal{negativeTotalMessage(), QStringLiteral("DİKKAT")};
    return std::nullopt;
}

QString IrsFatPosting::negativeTotalMessage()
{
    return QStringLiteral("GENEL TOPLAM SIFIRDAN KÜÇÜK OLAMAZ");
}

// Looks only at new sales documents; an edited one would find its own number taken. Another clerk
// can still take the number between this check and the write, and that case surfaces as a database
// error, which duplicateNumberError puts into the same words.
std::optional<core::Refusal> IrsFatPosting::duplicateNumber(const IrsFatDocument& doc)
{
    const auto document = numberedDocument(doc.windowKind);
    if (doc.header.REFNO != 0 || !document)
        return std::nullopt;
    if (!numberCheck_.taken(*document, seriesOf(doc), numberOf(doc).toDouble()))
        return std::nullopt;
    return core::Refusal{core::duplicateNumberMessage(*document), QStringLiteral("DİKKAT"), true};
}

// Translates an error raised during a save into a refusal the window can show. Any other database
// error gives nullopt, leaving it to the caller. A window kind without number checking keeps the
// error's own message.
std::optional<core::Refusal> IrsFatPosting::duplicateNumberError(const db::DbError& error,
                                                                 trade::WindowKind windowKind)
{
    // The table of taken numbers refused the number: a committed document holds it, or a
    // clerk whose save is still open does.
    if (!dynamic_cast<const core::DocumentNumberTaken*>(&error))
        return std::nullopt;
    const auto document = numberedDocument(windowKind);
    if (!document)
        return core::Refusal{error.message(), QStringLiteral("DİKKAT"), false};
    return core::Refusal{core::duplicateNumberMessage(*document), QStringLiteral("DİKKAT"), true};
}

// Series A and number 125 give "A-125 Numaralı Fatura".
QString IrsFatPosting::ledgerText(const QString& series, const QVariant& number)
{
    return series + QLatin1Char('-') + numberText(number) + QStringLiteral(" Numaralı Fatura");
}

// Runs the checks in a fixed order and returns the first refusal. Entries and dates come first
// because later checks build on them: duplicateNumber converts the number to a double, and a null
// one would pass as 0. The duplicate check and the instalment check, which depend on stored data,
// come last.
std::optional<core::Refusal> IrsFatPosting::saveRefusal(const IrsFatDocument& doc)
{
    if (auto refused = missingEntry(doc))
        return refused;
    if (auto refused = dateRefusal(doc))
        return refused;
    if (auto refused = totalsRefusal(doc))
        return refused;
    if (auto refused = amountRefusal(doc))
        return refused;
    if (auto refused = colourSizeMismatch(doc))
        return refused;
    if (auto refused = duplicateNumber(doc))
        return refused;
    // The instalment sale spreads the total the account owes; a new one would leave its plan
    // and down payment adding up to another figure.
    return instalmentTotalRefusal(doc);
}

// Writes a new or edited document as one unit and returns the header as stored, with its key, kind
// and point of sale filled in. The order matters: what is needed of the old document is read
// first, then the header, number, lines, closings, serial numbers and ledger are written. Any
// exception leaves before scope.commit().
IrsFatHeader IrsFatPosting::save(const IrsFatDocument& doc)
{
    core::requireRight(stock::docKindCommand(doc.windowKind));
    // Refused before the unit of work starts: a refusal rolls back nothing the caller holds.
    if (const auto refused = saveRefusal(doc))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr_);
    IrsFatHeader h = doc.header;
    // Must be taken before writeHeader, which gives a new document its key; afterwards every
    // document would look stored.
    const bool storedBefore = h.REFNO > 0;
    // Everything below reads the stored document as it stands under the lock.
    if (storedBefore)
        core::requireUnchanged(tr_, storedShape(), h.REFNO, doc.loaded, shownName(doc));
    // The kind is worked out anew on each save from the window and the two dates, so the TIPI the
    // caller put in the header is overwritten.
    h.TIPI = trade::windowKindText(
        tradekind::kindToStore(doc.windowKind, h.IRTARIHI.isValid(), h.FATTARIHI.isValid()));
    // The document and its ledger row belong to the point of sale that created it, whoever
    // edits or invoices it later.
    if (storedBefore)
        h.SANOKREFNO = storedSalesPoint(h.REFNO);
    else if (salesPoint_ > 0)
        h.SANOKREFNO = salesPoint_;
    // A new document has no serial numbers yet, so the serial steps that follow concern stored
    // ones. depotBefore has to be read before writeHeader replaces DEPOREFNO, because moveEntered
    // needs both the old and the new warehouse.
    const bool serials = storedBefore && hasSerialTable();
    const int depotBefore =
        serials ? db::Query::scalar(tr_,
                                    QStringLiteral("SELECT DEPOREFNO FROM IRSFAT WHERE REFNO = :R"),
                                    {{QStringLiteral("R"), h.REFNO}})
                      .toInt()
                : 0;
    // The order closings its lines fulfil follow a new number or kind, or keep what they closed.
    const QList<ClosingRefs::LineName> closed =
        storedBefore ? ClosingRefs::heldBy(tr_, h.REFNO) : QList<ClosingRefs::LineName>();
    // The agreement of units and quantities of every stock the document moved or moves.
    std::optional<serial::AgreementWatch> agreement;
    // The watch takes the stocks of the stored lines as well as the new ones, because a stock
    // dropped from the document changes its quantity too. It has to start before writeLines
    // deletes the old lines, or those stocks could no longer be found.
    if (hasSerialTable()) {
        QVector<int> stocks = serial::documentStocks(tr_, h.REFNO, documentKinds());
        for (const StoredLine& l : doc.lines)
            stocks << l.STOKREFNO;
        // The tracked stocks are kept in the object, so later saves reuse them.
        if (!trackedStocks_)
            trackedStocks_ = std::make_unique<serial::TrackedStocks>(tr_);
        agreement.emplace(tr_, stocks, trackedStocks_.get());
    }
    // Comes before everything that refers to the document: for a new one it puts the generated key
    // into h, and the number claim, the lines and the ledger row all use it.
    writeHeader(h);
    // The number is registered inside the same unit of work, so if a later step fails, the claim
    // goes with the rest of the save.
    if (storedBefore)
        numbers_.sync(QStringLiteral("IRSFAT"), h.REFNO);
    else
        numbers_.claimNew(QStringLiteral("IRSFAT"), h.REFNO);
    writeLines(doc, h, storedBefore);
    // The list was taken while the old lines still existed; the closings can be brought in line
    // only now that the new lines have been written.
    ClosingRefs::keepTrue(tr_, closed, h.REFNO, deletedByOrderText());
    const serial::Kind serialKind =
        tradekind::isPurchase(doc.windowKind) ? serial::Kind::Purchase : serial::Kind::Sales;
    // The serial numbers a purchase brought in are where the document now says they went; the
    // ones the clerk typed on a sale must be units of the warehouse it now sells from.
    // A unit a sale gives back (another warehouse, a lowered quantity) whose number is in stock
    // again is refused first: it would be in stock twice.
    if (serials && serialKind == serial::Kind::Sales)
        if (const auto refusal = serial::cameBackRefusal(
                tr_, serial::Kind::Sales, h.REFNO, h.DEPOREFNO,
                serial::documentQuantities(tr_, serial::Kind::Sales, h.REFNO), false))
            throw core::RefusalError(*refusal);
    if (serials && serialKind == serial::Kind::Purchase)
        serial::moveEntered(tr_, serial::Kind::Purchase, h.REFNO, depotBefore, h.DEPOREFNO);
    else if (serials)
        if (const auto refusal =
                serial::unitsElsewhereRefusal(tr_, serial::Kind::Sales, h.REFNO, h.DEPOREFNO))
            throw core::RefusalError(*refusal);
    // A purchase keeps bringing in at least the units of it that have been sold.
    if (serials && serialKind == serial::Kind::Purchase)
        if (const auto refusal = serial::cutBelowIssuedRefusal(tr_, serial::Kind::Purchase, h.REFNO,
                                                               documentKinds()))
            throw core::RefusalError(*refusal);
    // Lowered, a sale gives its newest units back and a purchase drops its newest units still
    // in stock.
    if (serials)
        serial::fitToQuantities(tr_, serialKind, h.REFNO, h.DEPOREFNO);
    // What the invoice sells of a non-standard production's products stays within what it made.
    if (serialKind == serial::Kind::Sales && h.KAYNAKEVRREFNO > 0)
        if (const auto refusal = productionsale::oversoldRefusal(
                tr_, h.KAYNAKEVRREFNO, serial::issuerName(tr_, serial::Kind::Sales, h.REFNO)))
            throw core::RefusalError(*refusal);
    // Settled only after the lines are rewritten and the serial numbers moved and fitted to the
    // quantities. Any earlier, units and quantities would be compared in the middle of the change.
    if (agreement)
        agreement->require([&] { return serial::issuerName(tr_, serialKind, h.REFNO); }, false);
    if (tradekind::isInvoiceWindowKind(doc.windowKind)) {
        writeLedger(*doc.windowKind, doc.grandTotal, h, storedBefore);
        // The invoice's rate is stored only when the company works with a second currency and a
        // positive rate was given.
        if (settings_.DVZKULLANIM == 1 && doc.alternateRate > db::Rate())
            EvrakKuru::storeInvoiceRate(tr_, h.REFNO, settings_.ALTERDVZ, doc.alternateRate);
    } else if (storedBefore && tradekind::isInvoicedWaybill(stock::docKindOf(h.TIPI))) {
        // An invoiced waybill re-saved from its waybill window is still the invoice: its
        // ledger row follows the new lines, or the account would owe the old total.
        writeLedger(invoiceKindOf(doc.windowKind), doc.grandTotal, h, true);
    }
    {
        // Reads the document back before the commit, in the shape requireUnchanged compares, so
        // saved_ describes exactly what this save left. The first query of the shape returns the
        // header, so its first row is enough to build the name; a missing row gives an empty map
        // and so an empty name.
        const core::StoredState::RowReader kept =
            [this](const QString& sql, const QVariantMap& params) { return keptRows(sql, params); };
        // The head row read for the state names the document too.
        const QList<QList<QVariantMap>> rows =
            core::StoredState::readings(storedShape(), h.REFNO, kept);
        saved_ =
            core::StoredState::ofRows(rows, storedName(rows.value(0).value(0), doc.windowKind));
    }
    scope.commit();
    return h;
}

// Describes which rows and columns make up the stored document when two states are compared. The
// header columns are the ones writeHeader writes, apart from the key, so a column added there
// belongs here too. The shape is built once and shared by all instances.
const core::StoredShape& IrsFatPosting::storedShape()
{
    static const core::StoredShape shape = [] {
        QVariantMap kinds;
        QStringList names;
        // names.size() numbers the placeholders, so the six kinds become K0 to K5 and the list in
        // the SQL reads :K0, :K1 and so on to :K5, with the kind texts bound as values.
        for (const stock::DocKind kind : documentKinds()) {
            const QString name = QStringLiteral("K%1").arg(names.size());
            kinds.insert(name, stock::docKindText(kind));
            names << QLatin1Char(':') + name;
        }
        return core::StoredShape{
            QStringLiteral("IRSFAT"),
            QStringLiteral("REFNO"),
            {{QStringLiteral("SELECT TIPI, CARIREFNO, IRTARIHI, IRSERI, IRNO, IRHRKTAR, FATTARIHI, "
                             "FATSERI, FATNO, ISKONTO, TOPE, DEPOREFNO, FATACK, IRSACK, VADTAR, "
                             "PERREFNO, KAYNAKEVRREFNO, SANOKREFNO, FSEVKTAR FROM IRSFAT WHERE "
                             "REFNO = :R"),
              {}},
             // The document's rows are found by their index and then sorted: ordered by the
             // key's own index, the engine walked the keys of every movement row of the table.
             {QStringLiteral("SELECT REFNO, EVRAKTIPI, TIPI, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, "
                             "GS, ISKONTO, MIKTARHESAP, EN, BOY, ADET, GEOMETRI, YATCAP, DIKCAP, "
                             "ALCEV, EMIKTAR, KABULDEPO, VERENDEPO FROM STKHAREKET WHERE "
                             "EVRAKREFNO = :R AND EVRAKTIPI IN (%1) ORDER BY REFNO + 0")
                  .arg(names.join(QStringLiteral(", "))),
              kinds}}};
    }();
    return shape;
}

// Gives the state to load along with the document; save, remove and backToWaybill expect it back
// and compare it with the rows as they are then.
core::StoredState IrsFatPosting::storedState(db::Transaction& tr, int refNo,
                                             trade::WindowKind windowKind)
{
    return core::StoredState::read(tr, storedShape(), refNo, storedName(tr, refNo, windowKind));
}

// Names the document from what the window holds, for example "A-125 NOLU FATURA". With no number
// the name is empty.
QString IrsFatPosting::shownName(const IrsFatDocument& doc)
{
    // The number of the window's kind as it holds it.
    const QVariant number = numberOf(doc);
    if (number.isNull())
        return QString();
    return QStringLiteral("%1-%2 NOLU %3")
        .arg(seriesOf(doc), numberText(number),
             invoiceNumbered(doc.windowKind) ? QStringLiteral("FATURA")
                                             : QStringLiteral("İRSALİYE"));
}

// For a document that no longer exists, value(0) yields an empty map, and the name comes out empty
// instead of failing.
QString IrsFatPosting::storedName(db::Transaction& tr, int refNo, trade::WindowKind windowKind)
{
    return storedName(db::Query::rows(tr,
                                      QStringLiteral("SELECT IRSERI, IRNO, FATSERI, FATNO FROM "
                                                     "IRSFAT WHERE REFNO = :R"),
                                      {{QStringLiteral("R"), refNo}})
                          .value(0),
                      windowKind);
}

QString IrsFatPosting::storedName(const QVariantMap& head, trade::WindowKind windowKind)
{
    // An invoice window holding a waybill it is about to invoice names the waybill.
    const bool invoice =
        invoiceNumbered(windowKind) && !head.value(QStringLiteral("FATNO")).isNull();
    const QString series =
        head.value(invoice ? QStringLiteral("FATSERI") : QStringLiteral("IRSERI")).toString();
    const QVariant number = head.value(invoice ? QStringLiteral("FATNO") : QStringLiteral("IRNO"));
    if (number.isNull())
        return QString();
    return QStringLiteral("%1-%2 NOLU %3")
        .arg(series, numberText(number),
             invoice ? QStringLiteral("FATURA") : QStringLiteral("İRSALİYE"));
}

// Inserts or updates the header row and returns its key, which it also writes into h. Unset
// references, invalid dates and empty texts become NULL on the way.
int IrsFatPosting::writeHeader(IrsFatHeader& h)
{
    // One set of values serves both statements, so a new column has to be added to this map and to
    // both SQL texts. The two description texts are cut to 120 characters here.
    const QVariantMap values{
        {QStringLiteral("REFNO"), h.REFNO},
        {QStringLiteral("TIPI"), h.TIPI},
        {QStringLiteral("CARIREFNO"), key(h.CARIREFNO)},
        {QStringLiteral("IRTARIHI"), date(h.IRTARIHI)},
        {QStringLiteral("IRSERI"), db::textOrNull(h.IRSERI)},
        {QStringLiteral("IRNO"), h.IRNO},
        {QStringLiteral("IRHRKTAR"), date(h.IRHRKTAR)},
        {QStringLiteral("FATTARIHI"), date(h.FATTARIHI)},
        {QStringLiteral("FATSERI"), db::textOrNull(h.FATSERI)},
        {QStringLiteral("FATNO"), h.FATNO},
        {QStringLiteral("ISKONTO"), h.ISKONTO.toVariant()},
        {QStringLiteral("TOPE"), db::textOrNull(h.TOPE)},
        {QStringLiteral("DEPOREFNO"), key(h.DEPOREFNO)},
        {QStringLiteral("FATACK"), db::textOrNull(h.FATACK.left(120))},
        {QStringLiteral("IRSACK"), db::textOrNull(h.IRSACK.left(120))},
        {QStringLiteral("VADTAR"), date(h.VADTAR)},
        {QStringLiteral("PERREFNO"), key(h.PERREFNO)},
        {QStringLiteral("KAYNAKEVRREFNO"), key(h.KAYNAKEVRREFNO)},
        {QStringLiteral("SANOKREFNO"), key(h.SANOKREFNO)},
        {QStringLiteral("FSEVKTAR"), date(h.FSEVKTAR)},
    };
    if (h.REFNO <= 0) {
        // The new key comes back from the insert itself.
        db::Query& q = statement(
            headerInsert_,
            QStringLiteral(
                "INSERT INTO IRSFAT (REFNO, TIPI, CARIREFNO, IRTARIHI, IRSERI, IRNO, IRHRKTAR, "
                "FATTARIHI, FATSERI, FATNO, ISKONTO, TOPE, DEPOREFNO, FATACK, IRSACK, VADTAR, "
                "PERREFNO, KAYNAKEVRREFNO, SANOKREFNO, FSEVKTAR) VALUES (GEN_ID(IRSFAT_REFGEN, "
                "1), :TIPI, :CARIREFNO, :IRTARIHI, :IRSERI, :IRNO, :IRHRKTAR, :FATTARIHI, "
                ":FATSERI, :FATNO, :ISKONTO, :TOPE, :DEPOREFNO, :FATACK, :IRSACK, :VADTAR, "
                ":PERREFNO, :KAYNAKEVRREFNO, :SANOKREFNO, :FSEVKTAR) RETURNING REFNO"));
        q.bind(values);
        q.exec();
        h.REFNO = q.value(0).toInt();
        return h.REFNO;
    }
    db::Query& q = statement(
        headerUpdate_,
        QStringLiteral(
            "UPDATE IRSFAT SET TIPI = :TIPI, CARIREFNO = :CARIREFNO, IRTARIHI = :IRTARIHI, "
            "IRSERI = :IRSERI, IRNO = :IRNO, IRHRKTAR = :IRHRKTAR, FATTARIHI = :FATTARIHI, "
            "FATSERI = :FATSERI, FATNO = :FATNO, ISKONTO = :ISKONTO, TOPE = :TOPE, DEPOREFNO = "
            ":DEPOREFNO, FATACK = :FATACK, IRSACK = :IRSACK, VADTAR = :VADTAR, PERREFNO = "
            ":PERREFNO, KAYNAKEVRREFNO = :KAYNAKEVRREFNO, SANOKREFNO = :SANOKREFNO, FSEVKTAR = "
            ":FSEVKTAR WHERE REFNO = :REFNO"));
    q.bind(values);
    q.exec();
    // A document deleted meanwhile by another clerk is not brought back half-way.
    if (q.rowsAffected() != 1)
        throw db::DbError(QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)"));
    return h.REFNO;
}

// Replaces the document's lines as a whole: the old movement rows are deleted and the current ones
// inserted under new keys. Whatever refers to a line by its key must therefore be carried over or
// written again, which the rest of the method does for deliveries, discounts and line texts.
void IrsFatPosting::writeLines(const IrsFatDocument& doc, const IrsFatHeader& h, bool storedBefore)
{
    // A new key has no lines yet; a stored document loses its lines under any kind it had. The
    // deliveries made against them follow each line to its new key.
    QList<Deliveries::DeliveredLine> delivered;
    // The deliveries must be read before the deletion, since they are looked up through the lines
    // being deleted.
    if (storedBefore) {
        delivered = Deliveries::deliveredLines(tr_, h.REFNO, documentKinds());
        movements_.deleteDocument(h.REFNO, documentKinds());
    }

    // Stock moves under the waybill's date, series and number whenever there is a waybill date,
    // even on an invoiced document. Only an invoice without a waybill date lends its own.
    const bool waybillDated = h.IRTARIHI.isValid();
    stock::StockDocument sd;
    sd.EVRAKREFNO = h.REFNO;
    sd.EVRAKTIPI = h.TIPI;
    sd.EVRAKTARIHI = waybillDated ? h.IRTARIHI : h.FATTARIHI;
    sd.EVRAKSERI = waybillDated ? h.IRSERI : h.FATSERI;
    sd.EVRAKNO = (waybillDated ? h.IRNO : h.FATNO).toDouble();

    const bool purchase = tradekind::isPurchase(doc.windowKind);
    const QString code = tradekind::movementCode(doc.windowKind);
    // Either setting is enough to store the colour and size split; with both off, the splits a
    // line carries are not written.
    const bool colourSize = settings_.RENKVAR == 1 || settings_.BEDENVAR == 1;
    QList<const StoredLine*> stored;
    QVector<stock::StockMovementLine> rows;
    // Turns each line into a movement row: a purchase receives into the header's warehouse through
    // KABULDEPO, a sale issues from it through VERENDEPO.
    for (const StoredLine& l : doc.lines) {
        stock::StockMovementLine m;
        m.TIPI = code;
        (purchase ? m.KABULDEPO : m.VERENDEPO) = h.DEPOREFNO;
        m.STOKREFNO = l.STOKREFNO;
        m.MIKTAR = l.MIKTAR;
        m.BFIYAT = l.BFIYAT;
        m.KDVORAN = l.KDVORAN;
        m.GS = l.GS;
        // This is the document's general discount, repeated on every line. The line's own discount
        // goes to SATIRISKONTO further down.
        m.ISKONTO = h.ISKONTO.toVariant();
        m.MIKTARHESAP = l.MIKTARHESAP.left(25);
        m.EN = l.EN;
        m.BOY = l.BOY;
        m.ADET = l.ADET;
        m.GEOMETRI = l.GEOMETRI;
        m.YATCAP = l.YATCAP;
        m.DIKCAP = l.DIKCAP;
        m.ALCEV = l.ALCEV;
        m.EMIKTAR = l.EMIKTAR;
        // Lines the movement writer cannot store are skipped. rows and stored grow together, so
        // index i means the same line in both, and later in keys as well.
        if (!stock::StockMovementWriter::isStorable(m))
            continue;
        if (colourSize) {
            for (const StoredColourSize& c : l.colourSize)
                m.splits.append({c.RENKREFNO, c.BEDENREFNO, c.MIKTAR});
        }
        rows.append(m);
        // Points into doc.lines, which stays unchanged for the whole call, so the pointers remain
        // valid until the side rows are written.
        stored.append(&l);
    }
    stock::StockMovementWriter::Options options;
    options.colourSizeDetail = colourSize;
    const QVector<int> keys = movements_.insertLines(sd, rows, options);
    if (!delivered.isEmpty()) {
        QHash<int, Deliveries::RewrittenLine> rewritten;
        for (int i = 0; i < keys.size(); ++i)
            if (stored[i]->REFNO > 0 && !rewritten.contains(stored[i]->REFNO))
                rewritten.insert(stored[i]->REFNO,
                                 {keys[i], stored[i]->STOKREFNO, stored[i]->MIKTAR});
        Deliveries::carryAlong(tr_, delivered, rewritten);
    }

    // Side rows draw their keys inside their inserts too.
    for (int i = 0; i < keys.size(); ++i) {
        const StoredLine& l = *stored[i];
        // Keeps the undiscounted price and the discount as typed beside the movement row, tied to
        // the line's new key. The text is cut to 11 characters, the length the discount panel
        // allows.
        if (l.hasDiscount) {
            db::Query& discount = statement(
                discount_,
                QStringLiteral("INSERT INTO SATIRISKONTO (REFNO, STKHAREKETREFNO, STOKREFNO, "
                               "GBFIYAT, ORANTEXT, ORAN) VALUES (GEN_ID(SATIRISKONTO_REFNO, 1), "
                               ":LINE, :STOK, :GBFIYAT, :ORANTEXT, :ORAN)"));
            discount.bind({{QStringLiteral("LINE"), keys[i]},
                           {QStringLiteral("STOK"), l.STOKREFNO},
                           {QStringLiteral("GBFIYAT"), l.GBFIYAT.toVariant()},
                           {QStringLiteral("ORANTEXT"), l.ORANTEXT.left(11)},
                           {QStringLiteral("ORAN"), l.ORAN.toVariant()}});
            discount.exec();
        }
        // With this setting on, every stored line gets a text row, even when its text is empty;
        // texts are cut to 30 characters.
        if (settings_.FTDETAYACK == 1) {
            db::Query& lineText =
                statement(lineText_, QStringLiteral("INSERT INTO FTDETAY (REFNO, STKHRKREFNO, ACK) "
                                                    "VALUES (GEN_ID(FTDETAY_REFGEN, 1), :LINE, "
                                                    ":ACK)"));
            lineText.bind(
                {{QStringLiteral("LINE"), keys[i]}, {QStringLiteral("ACK"), l.ACK.left(30)}});
            lineText.exec();
        }
    }
}

// Posts the invoice total to the customer's or supplier's account. A sale of 1180 becomes type B
// with BORC 1180, a purchase of 1180 type A with ALACAK 1180. The row carries the invoice's date,
// series and number, also when the invoice came from a waybill.
void IrsFatPosting::writeLedger(stock::DocKind invoiceKind, const db::Decimal& grandTotal,
                                const IrsFatHeader& h, bool storedBefore)
{
    finance::LedgerRow row;
    row.CARIREFNO = h.CARIREFNO;
    const bool sales = tradekind::isSales(invoiceKind);
    row.TIPI = sales ? QStringLiteral("B") : QStringLiteral("A");
    // A negative total is posted as 0; amountRefusal has normally stopped the save before it gets
    // here.
    const db::Decimal amount = grandTotal > db::Decimal() ? grandTotal : db::Decimal();
    (sales ? row.BORC : row.ALACAK) = amount;
    const finance::LedgerDocKind kind = ledgerKindOf(invoiceKind);
    row.EVRAKTIPI = finance::ledgerDocKindText(kind);
    row.EVRAKTARIHI = h.FATTARIHI;
    row.EVRAKSERI = h.FATSERI;
    row.EVRAKNO = h.FATNO.toDouble();
    // Cut to the column by the writer: a long number never fails the save.
    row.ACK = ledgerText(h.FATSERI, h.FATNO);
    row.EVRAKREFNO = h.REFNO;
    // The rewrite also handles a stored waybill that is being invoiced for the first time and has
    // no ledger row to replace yet. The row belongs to the document's point of sale, not to the
    // one of the user who edits it.
    if (storedBefore)
        ledger_.rewriteForSalesPoint(h.REFNO, kind, {row}, h.SANOKREFNO);
    else
        ledger_.insertForSalesPoint(row, h.SANOKREFNO);
}

// A document without a point of sale gives 0 here, and writeHeader turns that back into NULL, so
// an edit does not assign one.
int IrsFatPosting::storedSalesPoint(int refNo)
{
    return db::Query::scalar(tr_, QStringLiteral("SELECT SANOKREFNO FROM IRSFAT WHERE REFNO = :R"),
                             {{QStringLiteral("R"), refNo}})
        .toInt();
}

// Asks the Firebird system catalogue whether the SERI table exists and remembers the answer for
// the life of the object. The serial steps depend on it, so a database without the table skips
// them.
bool IrsFatPosting::hasSerialTable()
{
    if (!serialTable_)
        serialTable_ = db::Query::scalar(tr_, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                                             "WHERE RDB$RELATION_NAME = 'SERI'"))
                           .toInt() > 0;
    return *serialTable_;
}

// An unsaved document, or a database without serial numbers, counts 0.
int IrsFatPosting::serialCount(int refNo, trade::WindowKind windowKind)
{
    if (refNo <= 0 || !hasSerialTable())
        return 0;
    return serial::documentSerialCount(
        tr_, tradekind::isPurchase(windowKind) ? serial::Kind::Purchase : serial::Kind::Sales,
        refNo);
}

// Shared by remove and backToWaybill: both would take away the invoice that a TAKSAT row refers
// to. Purchases and unsaved documents pass without a query.
std::optional<core::Refusal> IrsFatPosting::instalmentSaleRefusal(int refNo,
                                                                  trade::WindowKind windowKind)
{
    if (!tradekind::isSales(windowKind) || refNo <= 0)
        return std::nullopt;
    if (db::Query::scalar(tr_, QStringLiteral("SELECT COUNT(*) FROM TAKSAT WHERE FATURAREFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toInt() == 0)
        return std::nullopt;
    return core::Refusal{instalmentSaleExistsMessage(), QStringLiteral("DİKKAT")};
}

// Reads the kind from the database and not from the window, because the waybill may have been
// invoiced after the window opened it. Invoice windows pass, since that is where such a document
// is to be deleted.
std::optional<core::Refusal> IrsFatPosting::invoicedWaybillRefusal(int refNo,
                                                                   trade::WindowKind windowKind)
{
    if (tradekind::isInvoiceWindowKind(windowKind) || refNo <= 0)
        return std::nullopt;
    const QString stored =
        db::Query::scalar(tr_, QStringLiteral("SELECT TIPI FROM IRSFAT WHERE REFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toString();
    if (!tradekind::isInvoicedWaybill(stock::docKindOf(stored)))
        return std::nullopt;
    return core::Refusal{QStringLiteral("BU İRSALİYE FATURALAŞTIRILMIŞTIR.\r  FATURA SİLİNMEDEN "
                                        "SİLİNEMEZ !"),
                         QStringLiteral("Dikkat")};
}

QString IrsFatPosting::instalmentSaleExistsMessage()
{
    return QStringLiteral("Bu Faturaya Ait Taksitli Satış Var. Silinemez.\r   Önce Taksitli "
                          "Satışı Silmelisiniz.    ");
}

// Lets a sales invoice with an instalment sale be saved only if its total and account still match
// the sale. Documents without such a sale, purchases and new documents pass.
std::optional<core::Refusal> IrsFatPosting::instalmentTotalRefusal(const IrsFatDocument& doc)
{
    const int refNo = doc.header.REFNO;
    if (!tradekind::isSales(doc.windowKind) || refNo <= 0)
        return std::nullopt;
    const auto sales = db::Query::rows(
        tr_,
        QStringLiteral("SELECT FIRST 1 TARIH, TUTAR, CARIREFNO FROM TAKSAT WHERE FATURAREFNO = :R "
                       "ORDER BY REFNO"),
        {{QStringLiteral("R"), refNo}});
    if (sales.isEmpty())
        return std::nullopt;
    const QVariantMap& sale = sales.first();
    const db::Decimal spread = db::Decimal::fromVariant(sale.value(QStringLiteral("TUTAR")));
    // Both sides are brought to two decimals first, so 1250.001 and 1250.00 count as the same
    // total. A sale that has no account of its own is compared by total alone.
    const bool sameTotal = doc.grandTotal.scaled(2) == spread.scaled(2);
    const int saleAccount = sale.value(QStringLiteral("CARIREFNO")).toInt();
    const bool sameAccount = saleAccount == 0 || doc.header.CARIREFNO == saleAccount;
    if (sameTotal && sameAccount)
        return std::nullopt;
    return core::Refusal{
        instalmentTotalMessage(sale.value(QStringLiteral("TARIH")).toDate(), spread),
        QStringLiteral("DİKKAT")};
}

QString IrsFatPosting::instalmentTotalMessage(const QDate& saleDate, const db::Decimal& amount)
{
    return QStringLiteral("Bu Faturaya Ait Taksitli Satış Var (%1 Tarihli, %2 Tutarlı). Tutarı "
                          "ve Carisi Değiştirilemez.\r   Önce Taksitli Satışı Silmelisiniz.    ")
        .arg(saleDate.toString(QStringLiteral("dd.MM.yyyy")), platform::formatFixed(amount, 2));
}

QString IrsFatPosting::deletedByOrderText()
{
    return QStringLiteral("EVRAK SİLİNEMEZ, ÖNCE SİPARİŞ KAPATMA KAYDINI SİLİNİZ!");
}

QString IrsFatPosting::mergedWaybillMessage()
{
    return QStringLiteral("BU İRSALİYE BİRLEŞTİRİLMİŞ İRSALİYELERİN SONUCUDUR, ÖNCE BİRLEŞTİRMEYİ "
                          "GERİ ALINIZ. SİLİNEMEZ!");
}

// Deletes a document with everything it owns. All the guards run before the first deletion, and
// the deletions share one unit of work, so a refusal or an error keeps the document whole.
void IrsFatPosting::remove(int refNo, trade::WindowKind windowKind, const core::StoredState& loaded)
{
    core::requireRight(stock::docKindCommand(windowKind));
    db::TransactionScope scope(tr_);
    // The name is looked up only when the caller passes an empty state, which brings no name
    // along.
    core::requireUnchanged(tr_, storedShape(), refNo, loaded,
                           loaded.isEmpty() ? storedName(tr_, refNo, windowKind) : QString());
    // The agreement of its serial-tracked stocks is watched (and they are locked) before the
    // guards below read their units.
    std::optional<serial::AgreementWatch> agreement;
    // Read now because the agreement check at the end needs the document's name, and by then its
    // header row is gone.
    QString name;
    const serial::Kind serialKind =
        tradekind::isPurchase(windowKind) ? serial::Kind::Purchase : serial::Kind::Sales;
    if (hasSerialTable()) {
        agreement.emplace(tr_, serial::documentStocks(tr_, refNo, documentKinds()));
        if (agreement->watches())
            name = serial::issuerName(tr_, serialKind, refNo);
    }
    // The sale's instalments and down payment would be left spreading an invoice that is gone.
    if (const auto refusal = instalmentSaleRefusal(refNo, windowKind))
        throw core::RefusalError(*refusal);
    if (const auto refusal = invoicedWaybillRefusal(refNo, windowKind))
        throw core::RefusalError(*refusal);
    // A purchase whose serial-numbered units have partly been sold stays: deleting it would
    // leave those sales without the purchase that brought the units in.
    if (tradekind::isPurchase(windowKind) && hasSerialTable() &&
        serial::anyLeftStock(tr_, serial::Kind::Purchase, refNo))
        throw core::RefusalError(stock::serialsLeftNotice(), QStringLiteral("DİKKAT"));
    // A sold unit whose number came back in stock since cannot come back twice.
    if (!tradekind::isPurchase(windowKind) && hasSerialTable())
        if (const auto refusal =
                serial::cameBackRefusal(tr_, serial::Kind::Sales, refNo, 0, {}, true))
            throw core::RefusalError(*refusal);
    // The deliveries made against its lines would point at nothing and could not be cancelled.
    if (const auto refusal =
            Deliveries::deleteRefusal(Deliveries::deliveredLines(tr_, refNo, documentKinds())))
        throw core::RefusalError(*refusal);
    // A merge result holds the only copy of the waybills it was made of: gone, they could never
    // be brought back.
    if (db::Query::scalar(tr_,
                          QStringLiteral("SELECT COUNT(*) FROM IRSARSIV WHERE NEWIRSREFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toInt() > 0)
        throw core::RefusalError(mergedWaybillMessage(), QStringLiteral("DİKKAT"));
    // The closings held by the lines can be found only while the lines exist; keepTrue uses the
    // list after they are deleted.
    const QList<ClosingRefs::LineName> closed = ClosingRefs::heldBy(tr_, refNo);
    movements_.deleteDocument(refNo, documentKinds());
    // The log detail of the document is its own (its rows go by cascade); its kind is kept cut
    // to the column.
    for (const stock::DocKind kind : documentKinds())
        db::Query::run(
            tr_, QStringLiteral("DELETE FROM TOMRUK WHERE EVRAKREFNO = :R AND EVRAKTIPI = :K"),
            {{QStringLiteral("R"), refNo},
             {QStringLiteral("K"), stock::docKindText(kind).left(20)}});
    // Nothing is left behind for a waybill window: a waybill that has become an invoice, and so
    // has a ledger row, was refused above.
    if (tradekind::isInvoiceWindowKind(windowKind))
        ledger_.removeDocument(refNo, ledgerKindOf(*windowKind));
    db::Query::run(tr_, QStringLiteral("DELETE FROM IRSFAT WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    // Runs after the header is deleted, so the register sees that the document no longer holds its
    // number.
    numbers_.sync(QStringLiteral("IRSFAT"), refNo);
    // An order closed by its lines would stay closed by a document that is gone.
    ClosingRefs::keepTrue(tr_, closed, refNo, deletedByOrderText());
    // The serial numbers follow in the same unit, so a failure leaves none pointing nowhere.
    if (hasSerialTable()) {
        // A deleted purchase takes away the serial numbers it entered, while a deleted sale puts
        // its units back in stock.
        if (tradekind::isPurchase(windowKind))
            serial::deleteEntered(tr_, serial::Kind::Purchase, refNo);
        else
            serial::returnToStock(tr_, serial::Kind::Sales, refNo);
    }
    // Checked once the movements and the serial numbers are both gone, when units and quantities
    // can be compared again.
    if (agreement)
        agreement->require(name, true);
    scope.commit();
}

// Finds another sales waybill with the same series and number as this document. Turned back, the
// invoice would become a sales waybill too, and the two would share a number.
std::optional<core::Refusal> IrsFatPosting::backToWaybillRefusal(int refNo,
                                                                 trade::WindowKind windowKind)
{
    // Purchase numbers are the supplier's and may repeat.
    if (tradekind::isPurchase(windowKind))
        return std::nullopt;
    // D is the document itself and W the other waybill. IS NOT DISTINCT FROM lets two missing
    // series match, whereas the plain comparison of IRNO means a document without a waybill number
    // matches nothing. The left join keeps the waybill in the result even if its account row is
    // missing.
    const auto holder = db::Query::rows(
        tr_,
        QStringLiteral("SELECT FIRST 1 W.IRSERI, W.IRNO, W.IRTARIHI, C.UNVANI "
                       "FROM IRSFAT D JOIN IRSFAT W ON W.IRSERI IS NOT DISTINCT FROM D.IRSERI "
                       "AND W.IRNO = D.IRNO "
                       "LEFT JOIN CARI C ON C.REFNO = W.CARIREFNO "
                       "WHERE D.REFNO = :R AND W.TIPI = :K AND W.REFNO <> D.REFNO"),
        {{QStringLiteral("R"), refNo}, {QStringLiteral("K"), stockkind::satisIrsaliyesi()}});
    if (holder.isEmpty())
        return std::nullopt;
    const QVariantMap& w = holder.first();
    QString names =
        w.value(QStringLiteral("IRTARIHI")).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString account = w.value(QStringLiteral("UNVANI")).toString().trimmed();
    if (!account.isEmpty())
        names += QStringLiteral(" TARİHLİ, ") + account;
    else
        names += QStringLiteral(" TARİHLİ");
    const QString message =
        QStringLiteral("%1-%2 NOLU İRSALİYE VAR (%3)... BU FATURA İRSALİYEYE DÖNDÜRÜLEMEZ, "
                       "ÖNCE O İRSALİYENİN NUMARASINI DEĞİŞTİRİNİZ")
            .arg(w.value(QStringLiteral("IRSERI")).toString(),
                 numberText(w.value(QStringLiteral("IRNO"))), names);
    // The account's name can be in lower case, so the whole message is raised with the Turkish
    // rules, under which i becomes İ.
    return core::Refusal{core::TrUpperCase(message), QStringLiteral("DİKKAT")};
}

// Turns an invoice back into its waybill by changing the kind and clearing the invoice fields.
// Unlike save, it leaves the lines in place with their keys, so the discounts, texts and
// deliveries that refer to them need no rewriting.
void IrsFatPosting::backToWaybill(int refNo, trade::WindowKind windowKind,
                                  const core::StoredState& loaded)
{
    core::requireRight(stock::docKindCommand(windowKind));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, storedShape(), refNo, loaded,
                           loaded.isEmpty() ? storedName(tr_, refNo, windowKind) : QString());
    // Checked before anything changes, so the unique index never answers in its own words.
    if (const auto refusal = backToWaybillRefusal(refNo, windowKind))
        throw core::RefusalError(*refusal);
    if (const auto refusal = instalmentSaleRefusal(refNo, windowKind))
        throw core::RefusalError(*refusal);
    // Read before the header is updated: the movement rows are still filed under this kind, and
    // their update selects them by it.
    const QString oldKind =
        db::Query::scalar(tr_, QStringLiteral("SELECT TIPI FROM IRSFAT WHERE REFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toString();
    const QString waybill = waybillKindOf(windowKind);
    const QList<ClosingRefs::LineName> closed = ClosingRefs::heldBy(tr_, refNo);
    db::Query::run(tr_,
                   QStringLiteral("UPDATE IRSFAT SET TIPI = :K, FATTARIHI = NULL, FATSERI = NULL, "
                                  "FATNO = NULL, FATACK = NULL WHERE REFNO = :R"),
                   {{QStringLiteral("K"), waybill}, {QStringLiteral("R"), refNo}});
    // The register is brought up to date after the header has lost its invoice number and taken
    // the waybill kind, so it works from the new row.
    numbers_.sync(QStringLiteral("IRSFAT"), refNo);
    db::Query::run(tr_,
                   QStringLiteral("UPDATE STKHAREKET SET EVRAKTIPI = :K WHERE EVRAKREFNO = :R "
                                  "AND EVRAKTIPI = :OLD"),
                   {{QStringLiteral("K"), waybill},
                    {QStringLiteral("R"), refNo},
                    {QStringLiteral("OLD"), oldKind}});
    // The closings made by its lines follow them under the waybill kind.
    ClosingRefs::keepTrue(tr_, closed, refNo, deletedByOrderText());
    // Only an invoice has ledger rows.
    if (tradekind::isInvoiceWindowKind(windowKind))
        ledger_.removeDocument(refNo, ledgerKindOf(*windowKind));
    scope.commit();
}

} // namespace trade
