/*
 * Writes, replaces, removes and reads ledger rows inside one transaction, and keeps the
 * instalments in TAKSITLER tied to the rows that pay them. Each written row passes through params,
 * which cuts texts, rounds amounts and decides which columns stay null. Removing a document first
 * stores its paid instalments in removedPayers_; a matching row inserted later by the same writer
 * takes them over under its new key. Removal therefore has to come before insertion, on one
 * LedgerWriter object. Statements that repeat are prepared once and kept as members.
 */
#include "finance/LedgerWriter.h"

#include "core/CurrencyRates.h"
#include "core/Refusal.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "db/Query.h"
#include "finance/Instalments.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerRates.h"

#include <algorithm>

namespace finance {

namespace {

// REFNO comes first and the rest follow in the order of ValueColumns. Both insert statements list
// their values by position, so a column moved here must move there too.
const QString Columns = QStringLiteral(
    "REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, EVRAKNO, BORC, ALACAK, ACK, "
    "EVRAKREFNO, DVZREFNO, SANOKREFNO");

// The columns a new row is given values for (REFNO is drawn by the insert itself).
const QStringList ValueColumns{
    QStringLiteral("CARIREFNO"),   QStringLiteral("TIPI"),      QStringLiteral("EVRAKTIPI"),
    QStringLiteral("EVRAKTARIHI"), QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO"),
    QStringLiteral("BORC"),        QStringLiteral("ALACAK"),    QStringLiteral("ACK"),
    QStringLiteral("EVRAKREFNO"),  QStringLiteral("DVZREFNO"),  QStringLiteral("SANOKREFNO")};

// Rows per statement of insertAll: a statement text stays well under the server's 64 KB.
constexpr int RowsPerBlock = 32;

// The name of a column's parameter for the row at this place of an insertAll statement.
QString blockParameter(const QString& column, int row)
{
    // Row 3 of BORC becomes BORC_3, which keeps the rows of one block apart.
    return column + QLatin1Char('_') + QString::number(row);
}

// One statement that inserts `rows` rows as insert's statement does, each parameter of its
// column's own type so that every value reaches its column as it would there. A column in
// `shared` has one parameter for every row (named as the column), the others one per row.
QString insertManySql(int rows, const QStringList& shared)
{
    // With two rows and only TIPI shared, the block declares TIPI once and CARIREFNO_0,
    // CARIREFNO_1 and so on for the rest. Both inserts then refer to the one TIPI.
    QStringList parameters;
    for (const QString& column : shared)
        parameters << column + QStringLiteral(" type of column CARIHAREKET.") + column +
                          QStringLiteral(" = :") + column;
    QStringList inserts;
    for (int i = 0; i < rows; ++i) {
        QStringList values;
        for (const QString& column : ValueColumns) {
            const QString name = shared.contains(column) ? column : blockParameter(column, i);
            // A shared column has already been declared above; declaring it again for each row
            // would repeat a parameter name.
            if (name != column)
                parameters << name + QStringLiteral(" type of column CARIHAREKET.") + column +
                                  QStringLiteral(" = :") + name;
            values << QStringLiteral("::") + name; // "::" leaves a colon of the server's own
        }
        inserts << QStringLiteral("insert into CARIHAREKET (") + Columns +
                       QStringLiteral(") values (gen_id(CARIHAREKET_REFGEN, 1), ") +
                       values.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    // An execute block takes its parameters in the header, ahead of the body, so the declarations
    // and the inserts are gathered separately and joined here.
    return QStringLiteral("execute block (") + parameters.join(QStringLiteral(", ")) +
           QStringLiteral(") as begin ") + inserts.join(QLatin1Char(' ')) + QStringLiteral(" end");
}

// The columns whose value is the same in every row: sent once for all of them.
QStringList sharedColumns(const QList<QVariantMap>& rows)
{
    // Needs at least one row, since the first serves as the measure. With a single row every
    // column counts as shared.
    QStringList shared;
    for (const QString& column : ValueColumns) {
        const QVariant first = rows.first().value(column);
        const bool same = std::all_of(rows.cbegin(), rows.cend(), [&](const QVariantMap& row) {
            const QVariant v = row.value(column);
            // Null state and type are compared as well as the value, because equality alone may
            // convert between numeric types. An empty column and a stored 0 must not share a
            // parameter.
            return v.isNull() == first.isNull() && v.metaType() == first.metaType() && v == first;
        });
        if (same)
            shared << column;
    }
    return shared;
}

// For reference columns in which 0 means "no reference" and the table is to hold null.
QVariant nullIfZero(int v)
{
    return v == 0 ? QVariant() : QVariant(v);
}

// Null columns come back as plain defaults: an empty DVZREFNO reads as 0, which params turns into
// null again on writing. SANOKREFNO is read here, but params takes the stamp from its argument and
// not from the row.
LedgerRow fromQuery(const db::Query& q)
{
    LedgerRow r;
    r.REFNO = q.value("REFNO").toInt();
    r.CARIREFNO = q.value("CARIREFNO").toInt();
    r.TIPI = q.value("TIPI").toString();
    r.EVRAKTIPI = q.value("EVRAKTIPI").toString();
    r.EVRAKTARIHI = q.value("EVRAKTARIHI").toDate();
    r.EVRAKSERI = q.value("EVRAKSERI").toString();
    r.EVRAKNO = q.value("EVRAKNO").toDouble();
    r.BORC = db::Decimal::fromVariant(q.value("BORC"));
    r.ALACAK = db::Decimal::fromVariant(q.value("ALACAK"));
    r.ACK = q.value("ACK").toString();
    r.EVRAKREFNO = q.value("EVRAKREFNO").toInt();
    r.DVZREFNO = q.value("DVZREFNO").toInt();
    r.SANOKREFNO = q.value("SANOKREFNO").toInt();
    return r;
}

// The kinds whose rows the detailed collection spreads over instalments. No other kind's text
// begins the text of one of them, so a bordereau, whose rows are selected by the leading words
// of its kind, has paying rows exactly when its kind is one of these.
bool mayPayInstalments(LedgerDocKind kind)
{
    using K = LedgerDocKind;
    static const QList<K> payers{K::TahsilatMakbuzu, K::KKIleTahsilat, K::CekGirisBrd,
                                 K::SenetGirisBrd, K::VirmanDekontu};
    return payers.contains(kind);
}

} // namespace

// Shared by paidBy and keepInstalmentsPaidBy, so both queries must deliver these column names.
// REFNO is the instalment's key; the joined query names the ledger row's key PAYER to keep them
// apart.
LedgerWriter::PaidInstalment LedgerWriter::paidInstalmentOf(const QVariantMap& r)
{
    PaidInstalment t;
    t.REFNO = r.value("REFNO").toInt();
    t.TAKSATREFNO = r.value("TAKSATREFNO").toInt();
    t.TARIH = r.value("TARIH").toDate();
    t.CARREFNO = r.value("CARREFNO").toInt();
    t.TAHTUTARI = db::Decimal::fromVariant(r.value("TAHTUTARI"));
    t.TAHTARIHI = r.value("TAHTARIHI").toDate();
    t.TAHTIPI = r.value("TAHTIPI").toString();
    return t;
}

// Works in the caller's transaction: nothing in this class commits or rolls back.
LedgerWriter::LedgerWriter(db::Transaction& tr) : tr_(tr)
{
}

LedgerWriter::~LedgerWriter() = default;

// Brings a row into the form in which it is stored. Comparisons with stored rows go through it
// too, otherwise a text longer than its column would never match. The longest kind texts have
// exactly 20 characters, such as "Teminattan İa. Senet", so the cut leaves each kind readable by
// ledgerDocKindOf.
LedgerRow LedgerWriter::fitted(const LedgerRow& row)
{
    LedgerRow r = row;
    r.TIPI = r.TIPI.left(1);
    r.EVRAKTIPI = r.EVRAKTIPI.left(20);
    r.EVRAKSERI = r.EVRAKSERI.left(4);
    r.ACK = r.ACK.left(30);
    r.BORC = core::RoundedMoney(r.BORC);
    r.ALACAK = core::RoundedMoney(r.ALACAK);
    return r;
}

QVariant LedgerWriter::sessionStamp(std::optional<LedgerDocKind> kind)
{
    return salesPointStamp(kind, core::session().SalesPointRefNo);
}

// Null, not 0, when there is no point of sale, the text is no known kind, or the kind is not
// stamped.
QVariant LedgerWriter::salesPointStamp(std::optional<LedgerDocKind> kind, int salesPoint)
{
    const bool stamp = salesPoint > 0 && kind && LedgerKind::stampsSalesPoint(*kind);
    return stamp ? QVariant(salesPoint) : QVariant();
}

// Judges the text as it will be stored, after the cut; a text that is no kind gives nullopt and is
// still written.
std::optional<LedgerDocKind> LedgerWriter::storedKindOf(const LedgerRow& row)
{
    return ledgerDocKindOf(fitted(row).EVRAKTIPI);
}

// Builds the values for inserts and updates alike. The map's keys are the parameter names of those
// statements, so renaming one means changing the SQL with it.
QVariantMap LedgerWriter::params(const LedgerRow& row, const QVariant& stamp) const
{
    const LedgerRow r = fitted(row);
    // The column of the other direction stays empty unless the kind keeps both; so do the
    // series and number of kinds that have none.
    const std::optional<LedgerDocKind> kind = ledgerDocKindOf(r.EVRAKTIPI);
    const bool both = kind && LedgerKind::carriesBothAmounts(*kind);
    const auto amount = [&](const db::Decimal& value, const char* direction) {
        // A TahsilatMakbuzu row with TIPI "A", ALACAK 150 and BORC 0 stores BORC as null. A zero
        // in the row's own direction stays 0, and a non-zero amount is written whatever the
        // direction, so no money is dropped.
        const bool unused = !both && value.isZero() && r.TIPI != QLatin1String(direction);
        return unused ? QVariant() : value.toVariant();
    };
    // An unknown kind counts as numbered. For an unnumbered kind a series or number that was
    // filled in all the same is kept; just the empty ones become null.
    const bool numbered = !kind || LedgerKind::carriesDocumentNumber(*kind);
    return {
        {"CARIREFNO", r.CARIREFNO},
        {"TIPI", r.TIPI},
        {"EVRAKTIPI", r.EVRAKTIPI},
        {"EVRAKTARIHI", r.EVRAKTARIHI},
        {"EVRAKSERI", numbered || !r.EVRAKSERI.isEmpty() ? QVariant(r.EVRAKSERI) : QVariant()},
        {"EVRAKNO", numbered || r.EVRAKNO != 0 ? QVariant(r.EVRAKNO) : QVariant()},
        {"BORC", amount(r.BORC, "B")},
        {"ALACAK", amount(r.ALACAK, "A")},
        {"ACK", r.ACK},
        {"EVRAKREFNO", r.EVRAKREFNO},
        {"DVZREFNO", nullIfZero(r.DVZREFNO)},
        {"SANOKREFNO", stamp},
    };
}

int LedgerWriter::insert(const LedgerRow& row)
{
    return insertStamped(row, sessionStamp(storedKindOf(row)));
}

// Sends the rows in blocks to save round trips: 70 rows go out as 32, 32 and 6. No keys are
// returned; a caller that needs them uses insert.
void LedgerWriter::insertAll(const QList<LedgerRow>& rows)
{
    // Rows that take over the instalments of removed ones need their keys: one at a time.
    if (!removedPayers_.isEmpty()) {
        // insert returns through repointInstalments, which the block statement cannot do because
        // it hands back no REFNO.
        for (const LedgerRow& row : rows)
            insert(row);
        return;
    }
    for (qsizetype start = 0; start < rows.size(); start += RowsPerBlock) {
        const int count = static_cast<int>(std::min<qsizetype>(RowsPerBlock, rows.size() - start));
        QList<QVariantMap> values;
        for (int i = 0; i < count; ++i) {
            const LedgerRow& row = rows.at(start + i);
            // The stamp is worked out per row, since rows of different kinds may stand in one
            // call.
            values.append(params(row, sessionStamp(storedKindOf(row))));
        }
        const QStringList shared = sharedColumns(values);
        // The statement text depends only on the row count and the shared columns, so these two
        // form the cache key. Blocks alike in both reuse one prepared query.
        std::unique_ptr<db::Query>& q =
            insertMany_[QString::number(count) + QLatin1Char(' ') + shared.join(QLatin1Char(' '))];
        if (!q) {
            q = std::make_unique<db::Query>(tr_);
            q->prepare(insertManySql(count, shared));
        }
        // Binding follows the naming in insertManySql: shared columns once under their plain name,
        // the others once per row with the row's place in the block.
        for (const QString& column : shared)
            q->bind(column, values.first().value(column));
        for (int i = 0; i < count; ++i)
            for (auto it = values.at(i).cbegin(); it != values.at(i).cend(); ++it)
                if (!shared.contains(it.key()))
                    q->bind(blockParameter(it.key(), i), it.value());
        q->exec();
    }
}

// The line key is not stored in the ledger row. It only lets repointInstalments recognise the line
// whose earlier row paid instalments.
int LedgerWriter::insertLine(const LedgerRow& row, int lineKey)
{
    return insertStamped(row, sessionStamp(storedKindOf(row)), lineKey);
}

int LedgerWriter::insertStamped(const LedgerRow& row, const QVariant& stamp, int lineKey)
{
    // The key is drawn inside the insert and handed back by it: one call for the row.
    if (!insert_) {
        insert_ = std::make_unique<db::Query>(tr_);
        insert_->prepare(
            QStringLiteral("insert into CARIHAREKET (") + Columns +
            QStringLiteral(") values (gen_id(CARIHAREKET_REFGEN, 1), :CARIREFNO, :TIPI, "
                           ":EVRAKTIPI, :EVRAKTARIHI, :EVRAKSERI, :EVRAKNO, :BORC, :ALACAK, :ACK, "
                           ":EVRAKREFNO, :DVZREFNO, :SANOKREFNO) returning REFNO"));
    }
    insert_->bind(params(row, stamp));
    insert_->exec();
    const int refNo = insert_->value(0).toInt();
    // Runs after the insert because the instalments must point to the key just drawn.
    if (!removedPayers_.isEmpty())
        repointInstalments(row, refNo, lineKey);
    return refNo;
}

// Earliest due date first, the order in which payAgain spends the row's amount.
QList<LedgerWriter::PaidInstalment> LedgerWriter::paidBy(int payerRefNo)
{
    QList<PaidInstalment> list;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select REFNO, TAKSATREFNO, TARIH, CARREFNO, TAHTUTARI, "
                            "TAHTARIHI, TAHTIPI from TAKSITLER where EVRAKREFNO = :PAYER "
                            "order by TARIH, REFNO"),
             {{"PAYER", payerRefNo}}))
        list.append(paidInstalmentOf(r));
    return list;
}

// Must run before the delete: the join needs the old ledger rows to tell which instalments they
// paid. Rows that paid nothing do not appear in it and leave no entry.
void LedgerWriter::keepInstalmentsPaidBy(int evrakRefNo, LedgerDocKind kind, bool byLine,
                                         const QHash<int, int>& lineOfRow)
{
    // Spares the query for kinds that cannot have paying rows.
    if (!mayPayInstalments(kind))
        return;
    const auto rows = db::Query::rows(
        tr_,
        QStringLiteral("select H.REFNO as PAYER, H.EVRAKTIPI, H.CARIREFNO, H.TIPI, T.REFNO, "
                       "T.TAKSATREFNO, T.TARIH, T.CARREFNO, T.TAHTUTARI, T.TAHTARIHI, T.TAHTIPI "
                       "from CARIHAREKET H join TAKSITLER T on T.EVRAKREFNO = H.REFNO where "
                       "H.EVRAKREFNO = :EVRAKREFNO and ") +
            (byLine ? QStringLiteral("H.EVRAKTIPI starting with :EVRAKTIPI")
                    : QStringLiteral("H.EVRAKTIPI = :EVRAKTIPI")) +
            QStringLiteral(" order by H.REFNO, T.TARIH, T.REFNO"),
        {{"EVRAKREFNO", evrakRefNo}, {"EVRAKTIPI", ledgerDocKindText(kind)}});
    // The rows arrive sorted by payer, so a change of PAYER opens a new entry: payers 7, 7, 9 give
    // two entries with two instalments and one. Without that sorting one payer would be split over
    // several entries.
    int payer = 0;
    for (const QVariantMap& r : rows) {
        if (r.value("PAYER").toInt() != payer) {
            payer = r.value("PAYER").toInt();
            RemovedPayer p;
            p.EVRAKREFNO = evrakRefNo;
            p.EVRAKTIPI = r.value("EVRAKTIPI").toString();
            p.CARIREFNO = r.value("CARIREFNO").toInt();
            p.TIPI = r.value("TIPI").toString();
            p.byLine = byLine;
            // A row not found in the map gets line key 0, which no new line will match.
            p.lineKey = lineOfRow.value(payer);
            removedPayers_.append(p);
        }
        removedPayers_.last().instalments.append(paidInstalmentOf(r));
    }
}

// Hands the instalments of one removed row to the new row that replaces it. The first match wins,
// so two removed rows of the same account and direction are taken over in the order of their old
// keys.
void LedgerWriter::repointInstalments(const LedgerRow& row, int newRefNo, int lineKey)
{
    // The removed rows were read as stored, so the new one is compared in its stored form.
    const LedgerRow r = fitted(row);
    for (int i = 0; i < removedPayers_.size(); ++i) {
        const RemovedPayer& p = removedPayers_.at(i);
        if (p.EVRAKREFNO != r.EVRAKREFNO || p.EVRAKTIPI != r.EVRAKTIPI)
            continue;
        // A line is known by its key alone (its account and amount may have changed); a
        // document without lines by its account and direction.
        const bool same = p.byLine ? p.lineKey > 0 && p.lineKey == lineKey
                                   : p.CARIREFNO == r.CARIREFNO && p.TIPI == r.TIPI;
        if (!same)
            continue;
        // p refers into the list, so the instalments must be settled before the entry is removed.
        // Removing it keeps a second similar row from paying the same instalments again.
        payAgain(p.instalments, r, newRefNo);
        removedPayers_.removeAt(i);
        return;
    }
}

// Spreads the row's worth in lira over the instalments in their given order, never beyond what
// each had been paid. With 250 for three instalments of 100, two stay paid in full and the third
// is split into 50 paid and 50 due. If the row is worth more than they were paid, the surplus is
// left unspread.
void LedgerWriter::payAgain(const QList<PaidInstalment>& instalments, const LedgerRow& payer,
                            int payerRefNo)
{
    const LedgerRow r = fitted(payer);
    // Only a credit row pays. Once its direction is changed to "B", left is 0 and each instalment
    // is released.
    qint64 left = r.TIPI == QLatin1String("A") ? liraHundredths(r, payerRefNo) : 0;
    for (const PaidInstalment& t : instalments) {
        const qint64 amount = core::RoundToHundredths(t.TAHTUTARI);
        // An instalment of another account gets nothing, so moving the row to a new account
        // releases it. The inner max keeps a negative amount from producing a negative payment.
        const qint64 paid =
            t.CARREFNO == r.CARIREFNO ? std::min(std::max(left, qint64(0)), amount) : 0;
        left -= paid;
        if (paid == 0) {
            // TUTAR is left alone here: the instalment falls due again with its amount unchanged.
            db::Query::run(tr_,
                           QStringLiteral("update TAKSITLER set DURUMU = :UNPAID, TAHTUTARI = 0, "
                                          "TAHTARIHI = null, TAHTIPI = null, EVRAKREFNO = null "
                                          "where REFNO = :REFNO"),
                           {{"UNPAID", instalment::unpaid()}, {"REFNO", t.REFNO}});
            continue;
        }
        if (paid < amount) {
            // The part no longer paid stays due on the same date as an unpaid instalment.
            db::Query::run(
                tr_,
                QStringLiteral("insert into TAKSITLER (REFNO, TAKSATREFNO, TARIH, TUTAR, "
                               "DURUMU, CARREFNO, TAHTUTARI) values (gen_id("
                               "TAKSITLER_REFGEN, 1), :TAKSATREFNO, :TARIH, :TUTAR, "
                               ":UNPAID, :CARREFNO, 0)"),
                {{"TAKSATREFNO", t.TAKSATREFNO},
                 {"TARIH", t.TARIH.isValid() ? QVariant(t.TARIH) : QVariant()},
                 {"TUTAR", db::Decimal::fromHundredths(amount - paid).toVariant()},
                 {"UNPAID", instalment::unpaid()},
                 {"CARREFNO", nullIfZero(t.CARREFNO)}});
        }
        // TUTAR shrinks to the paid part, matching the remainder inserted above: 50 and 50 still
        // add up to 100. The collection date and type stay those of the original payment; just the
        // paying row's key is new.
        db::Query::run(tr_,
                       QStringLiteral("update TAKSITLER set DURUMU = :PAID, TUTAR = :TUTAR, "
                                      "TAHTUTARI = :TUTAR, TAHTARIHI = :TAHTARIHI, TAHTIPI = "
                                      ":TAHTIPI, EVRAKREFNO = :EVRAKREFNO where REFNO = :REFNO"),
                       {{"PAID", instalment::paid()},
                        {"TUTAR", db::Decimal::fromHundredths(paid).toVariant()},
                        {"TAHTARIHI", t.TAHTARIHI},
                        {"TAHTIPI", t.TAHTIPI},
                        {"EVRAKREFNO", payerRefNo},
                        {"REFNO", t.REFNO}});
    }
}

// Values the credit column only, since payAgain asks for rows of direction "A" alone.
qint64 LedgerWriter::liraHundredths(const LedgerRow& row, int rowRefNo)
{
    core::CurrencyRates rates(tr_);
    if (rates.isBase(row.DVZREFNO))
        return core::RoundToHundredths(row.ALACAK);
    // Instalments are lira: a row in another currency pays what it is worth in lira, by the
    // rate its statement converts it with.
    const auto conversion =
        ledgerConversion(rates, storedKindOf(row), row.EVRAKTARIHI, row.EVRAKREFNO, rowRefNo,
                         row.DVZREFNO, rates.baseCurrency());
    // The ledger row has already been written when this is thrown, so undoing it is left to the
    // owner of the transaction.
    if (!conversion)
        throw core::RefusalError(missingPayerRateMessage(), QStringLiteral("DİKKAT"));
    return conversion->convertToHundredths(row.ALACAK);
}

QString LedgerWriter::missingPayerRateMessage()
{
    return QStringLiteral("Taksit Ödeyen Hareketin Döviz Kuru Bulunamadı.\r   Önce Bu Tarihin "
                          "Kurunu Giriniz.    ");
}

// The row keeps its REFNO, so its instalments are settled again under the same key and
// removedPayers_ plays no part.
void LedgerWriter::update(int refNo, const LedgerRow& row)
{
    const QList<PaidInstalment> paid = paidBy(refNo);
    // An edit keeps the point of sale that posted the row.
    QVariantMap p = params(row, QVariant());
    // The update statement has no such parameter, so the entry has to leave the map before
    // binding.
    p.remove("SANOKREFNO");
    p.insert("REFNO", refNo);
    db::Query::run(tr_,
                   QStringLiteral("update CARIHAREKET set CARIREFNO = :CARIREFNO, TIPI = :TIPI, "
                                  "EVRAKTIPI = :EVRAKTIPI, EVRAKTARIHI = :EVRAKTARIHI, "
                                  "EVRAKSERI = :EVRAKSERI, EVRAKNO = :EVRAKNO, BORC = :BORC, "
                                  "ALACAK = :ALACAK, ACK = :ACK, EVRAKREFNO = :EVRAKREFNO, "
                                  "DVZREFNO = :DVZREFNO where REFNO = :REFNO"),
                   p);
    // Runs after the update. A lowered amount splits or releases instalments, an unchanged one
    // leaves them paid as they were.
    if (!paid.isEmpty())
        payAgain(paid, row, refNo);
}

// Deletes the single row without storing its instalments for a successor, unlike the two document
// removals below.
void LedgerWriter::remove(int refNo)
{
    db::Query::run(tr_, QStringLiteral("delete from CARIHAREKET where REFNO = :REFNO"),
                   {{"REFNO", refNo}});
}

void LedgerWriter::removeDocument(int evrakRefNo, LedgerDocKind kind)
{
    // The document has no line keys, so its payers will be matched by account and direction.
    keepInstalmentsPaidBy(evrakRefNo, kind, false);
    if (!removeDocument_) {
        removeDocument_ = std::make_unique<db::Query>(tr_);
        removeDocument_->prepare(QStringLiteral("delete from CARIHAREKET where EVRAKREFNO = "
                                                ":EVRAKREFNO and EVRAKTIPI = :EVRAKTIPI"));
    }
    removeDocument_->bind({{"EVRAKREFNO", evrakRefNo}, {"EVRAKTIPI", ledgerDocKindText(kind)}});
    removeDocument_->exec();
}

// The kind's text works as a prefix: CekTahsilati would also take the rows of "Çek Tahsilatı
// Alacak" and "Çek Tahsilatı Borç". lineOfRow leads from an old row's REFNO to its line key, by
// which insertLine finds the instalments again.
void LedgerWriter::removeDocumentKindsStartingWith(int evrakRefNo, LedgerDocKind kindStart,
                                                   const QHash<int, int>& lineOfRow)
{
    keepInstalmentsPaidBy(evrakRefNo, kindStart, true, lineOfRow);
    db::Query::run(tr_,
                   QStringLiteral("delete from CARIHAREKET where EVRAKREFNO = :EVRAKREFNO and "
                                  "EVRAKTIPI starting with :EVRAKTIPI"),
                   {{"EVRAKREFNO", evrakRefNo}, {"EVRAKTIPI", ledgerDocKindText(kindStart)}});
}

QList<int> LedgerWriter::rewrite(int evrakRefNo, LedgerDocKind kind, const QList<LedgerRow>& rows)
{
    // The rows written again belong to the document that is already posted: they keep its
    // point of sale, whoever edits it. Only a document posted for the first time takes the
    // session's.
    if (!documentStamp_) {
        documentStamp_ = std::make_unique<db::Query>(tr_);
        documentStamp_->prepare(
            QStringLiteral("select first 1 SANOKREFNO from CARIHAREKET where EVRAKREFNO = "
                           ":EVRAKREFNO and EVRAKTIPI = :EVRAKTIPI order by REFNO"));
    }
    documentStamp_->bind({{"EVRAKREFNO", evrakRefNo}, {"EVRAKTIPI", ledgerDocKindText(kind)}});
    documentStamp_->exec();
    // Read before rewriteStamped deletes the rows that hold it. A posted document whose stamp is
    // null keeps the null; the session counts only when no row exists.
    const QVariant stamp = documentStamp_->next() ? documentStamp_->value(0) : sessionStamp(kind);
    return rewriteStamped(evrakRefNo, kind, rows, stamp);
}

int LedgerWriter::insertForSalesPoint(const LedgerRow& row, int salesPoint)
{
    return insertStamped(row, salesPointStamp(storedKindOf(row), salesPoint));
}

// Uses the given point of sale even if the document is already posted with another; rewrite is the
// variant that preserves the old one.
QList<int> LedgerWriter::rewriteForSalesPoint(int evrakRefNo, LedgerDocKind kind,
                                              const QList<LedgerRow>& rows, int salesPoint)
{
    return rewriteStamped(evrakRefNo, kind, rows, salesPointStamp(kind, salesPoint));
}

// Replaces the document as a whole. An empty list simply removes it and returns no keys; otherwise
// the keys come back in the order of the rows.
QList<int> LedgerWriter::rewriteStamped(int evrakRefNo, LedgerDocKind kind,
                                        const QList<LedgerRow>& rows, const QVariant& stamp)
{
    removeDocument(evrakRefNo, kind);
    QList<int> keys;
    for (LedgerRow row : rows) {
        // Overwrites reference and kind on the copy, so each new row belongs to this document
        // whatever the caller had filled in, and the next rewrite will find it.
        row.EVRAKREFNO = evrakRefNo;
        row.EVRAKTIPI = ledgerDocKindText(kind);
        keys.append(insertStamped(row, stamp));
    }
    return keys;
}

// Keeps one row per account, document and kind: an existing one is updated and retains its key,
// otherwise a new one is inserted. If several exist, the one with the lowest REFNO is taken.
int LedgerWriter::saveForAccount(const LedgerRow& row)
{
    // The lookup must use the cut kind text, or a longer one would miss its stored row and be
    // inserted again.
    const LedgerRow r = fitted(row);
    const QVariant existing = db::Query::scalar(
        tr_,
        QStringLiteral("select first 1 REFNO from CARIHAREKET where CARIREFNO = :CARIREFNO and "
                       "EVRAKREFNO = :EVRAKREFNO and EVRAKTIPI = :EVRAKTIPI order by REFNO"),
        {{"CARIREFNO", r.CARIREFNO}, {"EVRAKREFNO", r.EVRAKREFNO}, {"EVRAKTIPI", r.EVRAKTIPI}});
    if (existing.isNull())
        return insert(row);
    update(existing.toInt(), row);
    return existing.toInt();
}

// A key that is not found gives a default-built row, not an error.
LedgerRow LedgerWriter::load(int refNo)
{
    db::Query q(tr_, QStringLiteral("select ") + Columns +
                         QStringLiteral(" from CARIHAREKET where REFNO = :REFNO"));
    q.bind("REFNO", refNo);
    q.exec();
    return q.next() ? fromQuery(q) : LedgerRow();
}

// Matches the exact kind text, unlike the removal by prefix, and returns the rows by ascending
// key; a document without rows gives an empty list.
QList<LedgerRow> LedgerWriter::documentRows(int evrakRefNo, LedgerDocKind kind)
{
    db::Query q(tr_, QStringLiteral("select ") + Columns +
                         QStringLiteral(" from CARIHAREKET where EVRAKREFNO = :EVRAKREFNO and "
                                        "EVRAKTIPI = :EVRAKTIPI order by REFNO"));
    q.bind("EVRAKREFNO", evrakRefNo).bind("EVRAKTIPI", ledgerDocKindText(kind));
    q.exec();
    QList<LedgerRow> rows;
    while (q.next())
        rows.append(fromQuery(q));
    return rows;
}

} // namespace finance
