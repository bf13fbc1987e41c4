/*
 * Keeps the daily production counts of personnel in PERURETIM, checks and makes their barcodes,
 * and adds up sales per person. Counts change in two ways: saveCount() and removeCount() work on a
 * row listed earlier and compare it with its remembered state first, while scan() goes through
 * addToCount(), which adds to whatever the row holds now. These three writers demand the same
 * right and commit a transaction scope of their own. A listed count carries its state in loaded,
 * and this has to travel with it from counts() or report() to the later save or delete.
 */
#include "expense/PersonnelProduction.h"

#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "core/PostingRights.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QPair>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace expense {

QString barcodeLengthMessage()
{
    return QStringLiteral("BARKODUN 12 HANE OLMASI GEREKMEKTEDİR");
}

QString barcodeDuplicateMessage()
{
    return QStringLiteral("BU BARKODLU PERSONEL VAR");
}

PersonnelProduction::PersonnelProduction(db::Transaction& tr) : tr_(tr)
{
}

// Draws numbers until one gives a barcode no item has. The loop has no limit, so a supplied draw
// must sooner or later return a free number. Nothing is stored, so the barcode is not reserved for
// the caller.
QString PersonnelProduction::generateBarcode(const std::function<int()>& draw)
{
    for (;;) {
        // bounded() excludes its limit, so the number lies between 0 and 999998. Padded to 11
        // digits behind the 9 it makes the 12 characters checkedBarcode() asks for: 42 becomes
        // 900000000042.
        const int n = draw ? draw() : static_cast<int>(QRandomGenerator::global()->bounded(999999));
        const QString code =
            QStringLiteral("9") + QStringLiteral("%1").arg(n, 11, 10, QLatin1Char('0'));
        if (db::Query::scalar(
                tr_, QStringLiteral("select first 1 REFNO from GIDERKALEM where BARKOD=:BARKOD"),
                {{QStringLiteral("BARKOD"), code}})
                .isNull())
            return code;
    }
}

// Returns the barcode when it is accepted and an empty string when it is refused. An empty barcode
// is accepted unchecked and leaves message untouched; otherwise message receives the refusal, or
// an empty text on success.
QString PersonnelProduction::checkedBarcode(const QString& barcode, int itemRefNo, QString* message)
{
    if (barcode.isEmpty())
        return barcode;
    QString refusal;
    // The length is tested first, so a barcode of the wrong size costs no query. Leaving out the
    // item's own REFNO lets an item be saved again with the barcode it already has.
    if (barcode.size() != 12)
        refusal = barcodeLengthMessage();
    else if (!db::Query::scalar(
                  tr_,
                  QStringLiteral("select first 1 REFNO from GIDERKALEM where BARKOD=:BARKOD "
                                 "and REFNO <> :REFNO"),
                  {{QStringLiteral("BARKOD"), barcode}, {QStringLiteral("REFNO"), itemRefNo}})
                  .isNull())
        refusal = barcodeDuplicateMessage();
    if (message)
        *message = refusal;
    return refusal.isEmpty() ? barcode : QString();
}

namespace {

// The count's own columns; a listed row's state is taken from the same columns of the list.
const core::StoredShape& countShape()
{
    // Built once and shared by every check. The columns selected here and those copied in
    // countsOf() must change together, or a listed row and its stored row would be compared on
    // different columns.
    static const core::StoredShape shape{
        QStringLiteral("PERURETIM"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select PERREFNO, TARIH, MIKTAR, URUNREFNO from PERURETIM "
                         "where REFNO = :R"),
          {}}}};
    return shape;
}

QString countName(const QString& person)
{
    return person.isEmpty() ? QStringLiteral("ÜRETİM SAYIMI")
                            : QStringLiteral("%1 ÜRETİM SAYIMI").arg(person);
}

// The condition becomes part of the SQL text, so callers pass fixed text in where and put their
// values in params. The left joins keep a count whose person or product is null or no longer
// found; its names are then empty.
QList<ProductionCount> countsOf(db::Transaction& tr, const QString& where,
                                const QVariantMap& params)
{
    QList<ProductionCount> out;
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral(
                 "select P.REFNO, P.PERREFNO, P.TARIH, P.MIKTAR, P.URUNREFNO, K.BARKOD, "
                 "K.KALEMADI, S.STOKADI from PERURETIM P left join GIDERKALEM K on "
                 "K.REFNO = P.PERREFNO left join STOK S on S.REFNO = P.URUNREFNO where ") +
                 where + QStringLiteral(" order by P.TARIH, P.REFNO"),
             params)) {
        // The values follow the field order of ProductionCount; the last one, loaded, is filled in
        // below.
        ProductionCount c{r.value(QStringLiteral("REFNO")).toInt(),
                          r.value(QStringLiteral("PERREFNO")).toInt(),
                          r.value(QStringLiteral("TARIH")).toDate(),
                          db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR"))),
                          r.value(QStringLiteral("URUNREFNO")).toInt(),
                          r.value(QStringLiteral("BARKOD")).toString(),
                          r.value(QStringLiteral("KALEMADI")).toString(),
                          r.value(QStringLiteral("STOKADI")).toString(),
                          {}};
        QVariantMap own;
        for (const char* column : {"PERREFNO", "TARIH", "MIKTAR", "URUNREFNO"})
            own.insert(QLatin1String(column), r.value(QLatin1String(column)));
        c.loaded = core::StoredState::ofRows({{own}}, countName(c.PERSONEL));
        out << c;
    }
    return out;
}

} // namespace

QList<ProductionCount> PersonnelProduction::counts(const QDate& day, int product)
{
    return countsOf(tr_, QStringLiteral("P.TARIH = :TARIH and P.URUNREFNO = :REFNO"),
                    {{QStringLiteral("TARIH"), day}, {QStringLiteral("REFNO"), product}});
}

QList<ProductionCount> PersonnelProduction::report(const QDate& from, const QDate& to)
{
    // Both end dates belong to the range.
    return countsOf(tr_, QStringLiteral("P.TARIH between :BASTARIH and :SONTARIH"),
                    {{QStringLiteral("BASTARIH"), from}, {QStringLiteral("SONTARIH"), to}});
}

// Inserts when REFNO is 0 or less, otherwise updates. The caller's c is changed only after the
// commit, so a failed save leaves it with its old key and state and it can be tried again.
int PersonnelProduction::saveCount(ProductionCount& c)
{
    core::requireRight(QStringLiteral("PerTakipFrm"));
    db::TransactionScope scope(tr_);
    const bool isNew = c.REFNO <= 0;
    const int key =
        isNew ? static_cast<int>(db::nextKey(tr_, QStringLiteral("PERURETIM"))) : c.REFNO;
    // Checked inside the transaction that does the update. A new row has no earlier state to
    // compare.
    if (!isNew)
        core::requireUnchanged(tr_, countShape(), key, c.loaded, countName(c.PERSONEL));
    // A person or product number of 0 or less is written as null.
    db::Query::run(
        tr_,
        isNew ? QStringLiteral("insert into PERURETIM (REFNO, PERREFNO, TARIH, MIKTAR, "
                               "URUNREFNO) values (:REFNO, :PER, :TARIH, :MIKTAR, :URUN)")
              : QStringLiteral("update PERURETIM set PERREFNO = :PER, TARIH = :TARIH, MIKTAR "
                               "= :MIKTAR, URUNREFNO = :URUN where REFNO = :REFNO"),
        {{QStringLiteral("REFNO"), key},
         {QStringLiteral("PER"), c.PERREFNO > 0 ? QVariant(c.PERREFNO) : QVariant()},
         {QStringLiteral("TARIH"), c.TARIH},
         {QStringLiteral("MIKTAR"), c.MIKTAR.toVariant()},
         {QStringLiteral("URUN"), c.URUNREFNO > 0 ? QVariant(c.URUNREFNO) : QVariant()}});
    // The row is read back before the commit, so loaded holds what the database really stored and
    // the next save of the same c compares against that.
    core::StoredState written = core::StoredState::read(
        tr_, countShape(), key,
        c.loaded.document().isEmpty() ? countName(c.PERSONEL) : c.loaded.document());
    scope.commit();
    c.loaded = std::move(written);
    c.REFNO = key;
    return key;
}

void PersonnelProduction::removeCount(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("PerTakipFrm"));
    db::TransactionScope scope(tr_);
    // The check and the delete share one scope. With no person at hand, the count goes by its
    // general name.
    core::requireUnchanged(tr_, countShape(), refNo, loaded, countName(QString()));
    db::Query::run(tr_, QStringLiteral("delete from PERURETIM where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

// Tries an update first and inserts only when no row was there. With 5 stored and n = 2 the row
// becomes 7; a null quantity counts as 0 and becomes 2; with no row, one is made holding 2.
void PersonnelProduction::addToCount(int person, const QDate& day, int product,
                                     const db::Decimal& n)
{
    core::requireRight(QStringLiteral("PerTakipFrm"));
    // One map serves both statements, because they use the same four parameter names.
    const QVariantMap key{{QStringLiteral("PER"), person},
                          {QStringLiteral("TARIH"), day},
                          {QStringLiteral("URUN"), product},
                          {QStringLiteral("N"), n.toVariant()}};
    // The database does the addition on the row's current value, so no quantity read earlier can
    // overwrite another station's count.
    const QString add = QStringLiteral(
        "update PERURETIM set MIKTAR = coalesce(MIKTAR, 0) + :N where PERREFNO = :PER and "
        "TARIH = :TARIH and URUNREFNO = :URUN");
    // Two stations making the same first row: the unique constraint refuses the second
    // insert, which then adds to the row the first one made.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt has a scope of its own, so the second update starts after the refused
        // insert has been rolled back.
        db::TransactionScope scope(tr_);
        db::Query update(tr_, add);
        update.bind(key);
        update.exec();
        if (update.rowsAffected() == 0) {
            try {
                db::Query::run(
                    tr_,
                    QStringLiteral("insert into PERURETIM (REFNO, PERREFNO, TARIH, MIKTAR, "
                                   "URUNREFNO) values (gen_id(PERURETIM_REFGEN, 1), :PER, "
                                   ":TARIH, :N, :URUN)"),
                    key);
            } catch (const db::DbError& e) {
                // Only a unique violation on the first attempt is retried; a second one, like any
                // other database error, goes to the caller.
                if (attempt == 0 && !e.violatedUniqueConstraint().isEmpty())
                    continue; // the scope rolls back; the row is there now
                throw;
            }
        }
        scope.commit();
        return;
    }
}

// Looks for a person of the group first and for a product second, so a barcode that both carry
// counts for the person. Only the person branch writes. A product scan merely reports
// productRefNo, which the caller has to pass as product in later scans for them to count on it. An
// empty code returns the default result without a query.
ScanResult PersonnelProduction::scan(const QString& code, int personnelGroup, const QDate& day,
                                     int product, const db::Decimal& n)
{
    ScanResult r;
    if (code.isEmpty())
        return r;
    // Letter case is ignored, and among several matches the lowest REFNO wins. The cast gives the
    // parameter a type inside upper().
    const QVariant person = db::Query::scalar(
        tr_,
        QStringLiteral("select first 1 REFNO from GIDERKALEM where GREFNO = :GRUP and "
                       "upper(BARKOD) = upper(cast(:BARKOD as varchar(30))) order by REFNO"),
        {{QStringLiteral("GRUP"), personnelGroup}, {QStringLiteral("BARKOD"), code}});
    if (!person.isNull()) {
        addToCount(person.toInt(), day, product, n);
        r.outcome = ScanOutcome::PersonCounted;
        r.personRefNo = person.toInt();
        return r;
    }
    const QVariant stock =
        db::Query::scalar(tr_,
                          QStringLiteral("select first 1 REFNO from STOK where upper(BARKOD) = "
                                         "upper(cast(:BARKOD as varchar(30))) order by REFNO"),
                          {{QStringLiteral("BARKOD"), code}});
    if (!stock.isNull()) {
        r.outcome = ScanOutcome::ProductChosen;
        r.productRefNo = stock.toInt();
        return r;
    }
    r.outcome = ScanOutcome::NotFound;
    return r;
}

core::NamedKeys PersonnelProduction::products()
{
    return lookups::namedKeys(tr_,
                              QStringLiteral("select REFNO, STOKADI from STOK order by STOKADI"));
}

// Makes one pass over lines sorted by person and invoice, closing an invoice whenever either key
// changes. It relies on the query's order: PERREFNO after the name keeps two persons of the same
// name apart, and F.REFNO keeps an invoice's lines together.
QList<QVariantMap> PersonnelProduction::salesByPerson(const QDate& from, const QDate& to)
{
    // Each sales invoice's net amount as the invoice itself works it out (the document's one
    // totals calculation: its lines' amounts at four decimals, less the general discount, VAT
    // not), summed per person: the person's sales are the invoices' own figures. The lines'
    // general discount is the percentage the save wrote on every line, every digit of it. A
    // formula quantity's line counts with the amount the invoice gave it.
    db::Query q(tr_,
                QStringLiteral(
                    "select F.PERREFNO, K.KALEMADI, H.MIKTAR, H.BFIYAT, H.ISKONTO, H.MIKTARHESAP, "
                    "H.KDVORAN, F.REFNO "
                    "from IRSFAT F join STKHAREKET H on H.EVRAKREFNO = F.REFNO and "
                    "H.EVRAKTIPI = F.TIPI left join GIDERKALEM K on K.REFNO = F.PERREFNO "
                    "where F.TIPI in (:K1, :K2) and F.PERREFNO is not null and "
                    "F.FATTARIHI between :BASTARIH and :SONTARIH "
                    "order by K.KALEMADI, F.PERREFNO, F.REFNO, H.REFNO"));
    q.bind({{QStringLiteral("K1"), QStringLiteral("Satış Faturası")},
            {QStringLiteral("K2"), QStringLiteral("Faturalaşmış Satış İrsaliyesi")},
            {QStringLiteral("BASTARIH"), from},
            {QStringLiteral("SONTARIH"), to}});
    q.exec();
    struct Person
    {
        int key = 0;
        QString name;
        db::Decimal sales;
    };
    // One invoice's lines, by their general discount (a discount of 0 or less is none).
    struct Invoice
    {
        int key = 0;
        // One entry per discount percentage: lines at 10, 0 and 10 percent make two parts, and
        // each part is discounted as a whole in net().
        QList<QPair<db::ExactDouble, core::LineSums>> parts;
        db::Decimal net() const
        {
            db::Decimal sum;
            for (const auto& [percent, lines] : parts)
                sum += core::documentSums(lines.s0(), lines.s1(), percent,
                                          core::priceBasisOf(true, core::session().CompanySettings))
                           .net();
            return sum;
        }
    };
    QList<Person> persons; // by name, as the lines come
    Invoice invoice;
    // Adds the open invoice to the last person in the list; key 0 means none is open yet, as
    // before the first line.
    const auto closeInvoice = [&] {
        if (invoice.key != 0)
            persons.last().sales += invoice.net();
        invoice = Invoice{};
    };
    while (q.next()) {
        const int key = q.value(0).toInt();
        const int invoiceKey = q.value(7).toInt();
        if (persons.isEmpty() || persons.last().key != key || invoice.key != invoiceKey) {
            // Must come before a new person is appended, because closeInvoice() credits
            // persons.last(). With invoices 10 and 11 of person 4 and then 12 of person 7, the
            // first line of 12 closes 11 for person 4, and only then does 7 join the list.
            closeInvoice();
            if (persons.isEmpty() || persons.last().key != key)
                persons.append({key, q.value(1).toString(), db::Decimal()});
            invoice.key = invoiceKey;
        }
        // The price whole, as the save stored it: one derived from a typed amount keeps more
        // than four decimals and gives the typed amount back only whole.
        const core::LineFactors line =
            core::storedLineFactors(db::ExactDouble::fromVariant(q.value(3)),
                                    db::Decimal::fromVariant(q.value(2)), q.value(5).toString());
        const db::ExactDouble stored = db::ExactDouble::fromVariant(q.value(4));
        const db::ExactDouble percent = stored.sign() > 0 ? stored : db::ExactDouble();
        // Percentages are matched exactly, without rounding, so two that differ only in a late
        // digit stay in separate parts.
        auto part = std::find_if(invoice.parts.begin(), invoice.parts.end(),
                                 [&percent](const auto& p) { return p.first == percent; });
        if (part == invoice.parts.end()) {
            invoice.parts.append({percent, core::LineSums()});
            // Appending can move the list's storage, so the iterator is taken anew.
            part = invoice.parts.end() - 1;
        }
        part->second.add(line.quantity * line.price, db::Decimal::fromVariant(q.value(6)));
    }
    // The last invoice has no following line to close it, so its amount would be missing without
    // this call. When the query gave no lines, the key is still 0 and the empty persons list is
    // not touched.
    closeInvoice();
    QList<QVariantMap> rows;
    // Here the rounding is applied to the person's whole sum, not to each invoice: nets of 10.004
    // and 10.004 would add up to 20.008 and show as 20.01, where rounding each first would give
    // 20.00.
    for (const Person& p : persons)
        rows.append({{QStringLiteral("PERSONEL"), p.key},
                     {QStringLiteral("KALEMADI"), p.name},
                     {QStringLiteral("SATIS"), p.sales.rounded(2).toVariant()}});
    return rows;
}

} // namespace expense
