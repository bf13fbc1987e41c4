/*
 * Reads and writes the exchange rates in DOVIZKUR, either all currencies for one day or one
 * currency over a range of days. Each reading yields a state that the matching write compares
 * before it changes anything: load() pairs with save(), and readRange() with fillRange(). A day's
 * save updates or inserts line by line, while a range is deleted and written anew. Both writes ask
 * the same right and commit once at the end, so their rows are stored together.
 */
#include "finance/DailyRates.h"

#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace finance {

namespace {

// Keeps "no rate" apart from a rate of 0. The difference lasts until the line is saved, because an
// empty rate is then written as 0 and reads back as 0.
std::optional<db::Rate> optionalRate(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return db::Rate::fromVariant(v);
}

// An empty rate is stored as 0.
QVariant columnValue(const std::optional<db::Rate>& rate)
{
    return rate.value_or(db::Rate()).toVariant();
}

// Must name the same columns as the select in dayShape(); load() uses it to cut its joined row
// down to what that select returns.
const QStringList kRateColumns{QStringLiteral("ALIS"), QStringLiteral("SATIS"),
                               QStringLiteral("EFALIS"), QStringLiteral("EFSATIS")};

// A currency's rates of one day: locked through the currency's row (a day's row has no key of
// its own), read as the rate window shows them.
core::StoredShape dayShape(const QDate& day)
{
    return {QStringLiteral("DOVIZTIP"),
            QStringLiteral("REFNO"),
            {{QStringLiteral("select ALIS, SATIS, EFALIS, EFSATIS from DOVIZKUR where DOVIZREFNO = "
                             ":R and TARIH = :TARIH"),
              {{QStringLiteral("TARIH"), day}}}}};
}

// A currency's rates of a range of days, locked through the currency's row as a day's are.
core::StoredShape rangeShape(const QDate& first, const QDate& last)
{
    // The full sort order gives the same rows in the same sequence at each reading, even if a day
    // has several rows; otherwise unchanged rates could look changed.
    return {QStringLiteral("DOVIZTIP"),
            QStringLiteral("REFNO"),
            {{QStringLiteral("select TARIH, ALIS, SATIS, EFALIS, EFSATIS from DOVIZKUR where "
                             "DOVIZREFNO = :R and TARIH between :ILK and :SON "
                             "order by TARIH, ALIS, SATIS, EFALIS, EFSATIS"),
              {{QStringLiteral("ILK"), first}, {QStringLiteral("SON"), last}}}}};
}

QString rangeName(const QDate& first, const QDate& last, const QString& currency)
{
    return first.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
           last.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" TARİHLİ ") + currency +
           QStringLiteral(" KURLARI");
}

QString lineName(const QDate& day, const QString& currency)
{
    return day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" TARİHLİ ") + currency +
           QStringLiteral(" KURU");
}

} // namespace

namespace DailyRates {

// Gives one line per currency, with or without rates for the day. The date stands in the join
// condition for that reason: in a where clause it would drop the currencies that have no rate yet.
QList<DailyRateLine> load(db::Transaction& tr, const QDate& day)
{
    QList<DailyRateLine> lines;
    const auto rows = db::Query::rows(
        tr,
        QStringLiteral("select T.REFNO, T.ADI, T.KISALTMA, T.AKTIF, K.DOVIZREFNO, K.ALIS, "
                       "K.SATIS, K.EFALIS, K.EFSATIS from DOVIZTIP T "
                       "left join DOVIZKUR K on K.DOVIZREFNO = T.REFNO and K.TARIH = :TARIH "
                       "order by T.REFNO"),
        {{"TARIH", day}});
    for (const QVariantMap& r : rows) {
        DailyRateLine l;
        l.currency = r.value("REFNO").toInt();
        l.ADI = r.value("ADI").toString();
        l.KISALTMA = r.value("KISALTMA").toString();
        l.AKTIF = r.value("AKTIF").toString();
        // DOVIZREFNO comes from the rate row, so it is NULL just when the join found none. save()
        // chooses between update and insert by this flag.
        l.stored = !r.value("DOVIZREFNO").isNull();
        l.ALIS = optionalRate(r.value("ALIS"));
        l.SATIS = optionalRate(r.value("SATIS"));
        l.EFALIS = optionalRate(r.value("EFALIS"));
        l.EFSATIS = optionalRate(r.value("EFSATIS"));
        QVariantMap read;
        for (const QString& c : kRateColumns)
            read.insert(c, r.value(c));
        // A currency without a row gets a state of one reading with no rows. If another clerk
        // enters rates for that day in the meantime, the reading is no longer empty and the save
        // is refused.
        l.loaded =
            core::StoredState::ofRows({l.stored ? QList<QVariantMap>{read} : QList<QVariantMap>()},
                                      lineName(day, l.KISALTMA));
        lines.append(l);
    }
    return lines;
}

QString rateNotAboveZeroMessage(const QString& currency)
{
    return QStringLiteral("%1 KURU 0'DAN BÜYÜK OLMALIDIR").arg(currency);
}

void save(db::Transaction& tr, const QDate& day, QList<DailyRateLine>& lines)
{
    core::requireRight(QStringLiteral("GDvzKurGirFrm"));
    // All lines are tested before the scope opens, so one negative rate stops the whole save with
    // nothing written. Empty rates and 0 pass; 0 has to, because that is how an empty rate comes
    // back from the table.
    for (const DailyRateLine& l : lines)
        for (const std::optional<db::Rate>* rate : {&l.ALIS, &l.SATIS, &l.EFALIS, &l.EFSATIS})
            if (*rate && (*rate)->sign() < 0)
                throw core::RefusalError(rateNotAboveZeroMessage(l.KISALTMA),
                                         QStringLiteral("DİKKAT"));
    db::TransactionScope scope(tr);
    // Positions in `lines` of the rows written, since skipped lines get no new state.
    QList<int> written;
    for (int i = 0; i < lines.size(); ++i) {
        const DailyRateLine& l = lines.at(i);
        // Skips currencies nobody has given a rate, so no row of zeros is created for them. A
        // stored line whose rates were all cleared is not skipped: its row stays and is set to 0.
        if (!l.stored && !l.hasAnyRate())
            continue;
        // Compared line by line inside the one scope; if the third line is refused, the two
        // written before it are not committed either.
        core::requireUnchanged(tr, dayShape(day), l.currency, l.loaded, lineName(day, l.KISALTMA));
        const QVariantMap p{{"TARIH", day},
                            {"DOVIZREFNO", l.currency},
                            {"ALIS", columnValue(l.ALIS)},
                            {"SATIS", columnValue(l.SATIS)},
                            {"EFALIS", columnValue(l.EFALIS)},
                            {"EFSATIS", columnValue(l.EFSATIS)}};
        db::Query::run(tr,
                       l.stored
                           ? QStringLiteral("update DOVIZKUR set ALIS = :ALIS, SATIS = :SATIS, "
                                            "EFALIS = :EFALIS, EFSATIS = :EFSATIS "
                                            "where TARIH = :TARIH and DOVIZREFNO = :DOVIZREFNO")
                           : QStringLiteral("insert into DOVIZKUR (TARIH, DOVIZREFNO, ALIS, SATIS, "
                                            "EFALIS, EFSATIS) values (:TARIH, :DOVIZREFNO, "
                                            ":ALIS, :SATIS, :EFALIS, :EFSATIS)"),
                       p);
        written.append(i);
    }
    QList<core::StoredState> states;
    for (int i : written)
        states << core::StoredState::read(tr, dayShape(day), lines.at(i).currency,
                                          lineName(day, lines.at(i).KISALTMA));
    scope.commit();
    // Done after the commit: setting `stored` earlier would make a retry after a failure update a
    // row that does not exist.
    for (int n = 0; n < written.size(); ++n) {
        lines[written.at(n)].stored = true;
        lines[written.at(n)].loaded = states.at(n);
    }
}

StoredRange readRange(db::Transaction& tr, int currency, const QDate& first, const QDate& last)
{
    const QString abbreviation =
        db::Query::scalar(tr, QStringLiteral("select KISALTMA from DOVIZTIP where REFNO = :R"),
                          {{QStringLiteral("R"), currency}})
            .toString();
    // Reads through rangeShape(), the shape fillRange() compares with, so the state returned here
    // can be passed to it as `seen` for the same currency and days.
    const QList<QList<QVariantMap>> read = core::StoredState::readings(
        rangeShape(first, last), currency, [&tr](const QString& sql, const QVariantMap& params) {
            return db::Query::rows(tr, sql, params);
        });
    // The shape has a single select, so the first reading holds all rows found. The count is of
    // stored rows; days without a rate add nothing to it.
    return {static_cast<int>(read.first().size()),
            core::StoredState::ofRows(read, rangeName(first, last, abbreviation))};
}

// Gives each day of the range the same four rates, replacing what was stored. `seen` should come
// from readRange() for the same currency and range, as other days would make a different reading.
void fillRange(db::Transaction& tr, int currency, const QDate& first, const QDate& last,
               const RateSet& rates, const core::StoredState& seen)
{
    core::requireRight(QStringLiteral("GDvzKurGirFrm"));
    // An invalid or reversed range returns without an error and without writing, though the right
    // has been asked by then. Equal dates are valid and mean one day.
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, rangeShape(first, last), currency, seen,
                           rangeName(first, last, QString()));
    // Clears the range first, so the loop can insert for each day without asking whether a row
    // exists and leaves one row per day. It must follow the comparison, which needs the old rows.
    db::Query::run(tr,
                   QStringLiteral("delete from DOVIZKUR where DOVIZREFNO = :DVZ and "
                                  "TARIH between :ILK and :SON"),
                   {{"DVZ", currency}, {"ILK", first}, {"SON", last}});
    db::Query insert(tr,
                     QStringLiteral("insert into DOVIZKUR (TARIH, DOVIZREFNO, ALIS, SATIS, EFALIS, "
                                    "EFSATIS) values (:TARIH, :DVZ, :ALIS, :SATIS, :EFALIS, "
                                    ":EFSATIS)"));
    // Both ends are included: a range from the 1st to the 3rd runs three inserts. The statement is
    // built once and each pass binds all its values again; an empty rate goes in as 0.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        insert.bind("TARIH", d)
            .bind("DVZ", currency)
            .bind("ALIS", columnValue(rates.ALIS))
            .bind("SATIS", columnValue(rates.SATIS))
            .bind("EFALIS", columnValue(rates.EFALIS))
            .bind("EFSATIS", columnValue(rates.EFSATIS));
        insert.exec();
    }
    scope.commit();
}

} // namespace DailyRates

} // namespace finance
