/*
 * Keeps card terminals and their instalment rates, and finds the commission for a chosen
 * instalment text. A definition window gets its terminal through opened, which also records the
 * state read; save, saveRates and remove pass that state to core::requireUnchanged before they
 * write, so a caller has to carry it from one to the other. Both saving paths check the right and
 * the rate range first, then replace the rate rows through writeRates inside a transaction scope.
 * ratesWithDefaults is the one reader that may write, and it holds the terminal's row while doing
 * so.
 */
#include "finance/PosMachines.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

namespace finance {

namespace {

// Leaves loaded empty; only opened fills it, because only there are the rates read together with
// the terminal.
PosMachine machineOf(const QVariantMap& r)
{
    PosMachine m;
    m.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    m.ADI = r.value(QStringLiteral("ADI")).toString();
    m.BANKAREFNO = r.value(QStringLiteral("BANKAREFNO")).toInt();
    m.TEKORAN = db::Decimal::fromVariant(r.value(QStringLiteral("TEKORAN")));
    m.GUN = r.value(QStringLiteral("GUN")).toInt();
    return m;
}

// The terminal's row and its rates: what its save writes over.
const core::StoredShape& machineShape()
{
    // The order of the two queries matters: opened takes the terminal from reading 0 and the rates
    // from reading 1. The fixed row order gives unchanged rates the same sequence at each reading.
    static const core::StoredShape shape{
        QStringLiteral("POSMAK"),
        QStringLiteral("REFNO"),
        {{QStringLiteral(
              "select REFNO, ADI, BANKAREFNO, TEKORAN, GUN from POSMAK where REFNO = :R"),
          {}},
         {QStringLiteral("select REFNO, POSREFNO, ORAN, TAKSIT from POSORAN where POSREFNO = :R "
                         "order by TAKSIT, REFNO"),
          {}}}};
    return shape;
}

QString machineName(const QString& name)
{
    return name + QStringLiteral(" POS MAKİNESİ");
}

// The braces fill PosRate by position. REFNO, POSREFNO and TAKSIT are all int, so reordering those
// fields in the struct would compile and still mix up the values.
PosRate rateOf(const QVariantMap& r)
{
    return PosRate{r.value(QStringLiteral("REFNO")).toInt(),
                   r.value(QStringLiteral("POSREFNO")).toInt(),
                   db::Decimal::fromVariant(r.value(QStringLiteral("ORAN"))),
                   r.value(QStringLiteral("TAKSIT")).toInt()};
}

// A terminal without a bank account has key 0 in memory; it is stored as null so that the column
// does not point at an account numbered 0.
QVariant keyOrNull(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

} // namespace

// This text is both the label shown and the value commissionRate compares with, so both sides must
// take it from here.
QString singlePaymentText()
{
    return QStringLiteral("Tek Çekim");
}

// Rates with TAKSIT 2, 3 and 6 give "Tek Çekim", "2", "3", "6". Two rows with the same count would
// give the same text twice.
QStringList instalmentTexts(const QList<PosRate>& rates)
{
    QStringList texts{singlePaymentText()};
    for (const PosRate& r : rates)
        texts << QString::number(r.TAKSIT);
    return texts;
}

// Nullopt means there is no such choice, which differs from a rate of 0. The text "6" becomes 6
// and takes the ORAN of the first row with TAKSIT 6; with no such row, or with text that is not a
// whole number, the result is nullopt. The text "1" is looked up among the rows too and does not
// fall back to TEKORAN.
std::optional<db::Decimal> commissionRate(const PosMachine& machine, const QList<PosRate>& rates,
                                          const QString& instalmentText)
{
    if (instalmentText == singlePaymentText())
        return machine.TEKORAN;
    bool ok = false;
    const int count = instalmentText.toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (const PosRate& r : rates)
        if (r.TAKSIT == count)
            return r.ORAN;
    return std::nullopt;
}

// REFNO 0 marks each rate as not yet stored, so writeRates inserts it under a new key.
QList<PosRate> defaultPosRates(int posRefNo)
{
    QList<PosRate> rates;
    for (int taksit = 2; taksit <= 12; ++taksit)
        rates << PosRate{0, posRefNo, db::Decimal(), taksit};
    return rates;
}

PosStore::PosStore(db::Transaction& tr) : tr_(tr)
{
}

QList<PosMachine> PosStore::machinesByBank()
{
    QList<PosMachine> out;
    for (const QVariantMap& r :
         db::Query::rows(tr_, QStringLiteral("select * from POSMAK order by BANKAREFNO,ADI")))
        out << machineOf(r);
    return out;
}

QList<PosMachine> PosStore::machinesByName()
{
    QList<PosMachine> out;
    for (const QVariantMap& r :
         db::Query::rows(tr_, QStringLiteral("select * from POSMAK order by ADI, REFNO")))
        out << machineOf(r);
    return out;
}

std::optional<PosMachine> PosStore::machine(int refNo)
{
    const auto rows =
        db::Query::rows(tr_, QStringLiteral("select * from POSMAK where REFNO=:REFNO"),
                        {{QStringLiteral("REFNO"), refNo}});
    if (rows.isEmpty())
        return std::nullopt;
    return machineOf(rows.first());
}

QList<PosRate> PosStore::rates(int posRefNo)
{
    QList<PosRate> out;
    for (const QVariantMap& r :
         db::Query::rows(tr_,
                         QStringLiteral("select * from POSORAN WHERE POSREFNO=:REFNO ORDER BY "
                                        "TAKSIT, REFNO"),
                         {{QStringLiteral("REFNO"), posRefNo}}))
        out << rateOf(r);
    return out;
}

// The terminal, its rates and the recorded state all come from the same readings, so what the
// window shows is what a later save is checked against. When the terminal is gone, the caller's
// rates list is left as it was.
std::optional<PosMachine> PosStore::opened(int refNo, QList<PosRate>& rates)
{
    const QList<QList<QVariantMap>> read = core::StoredState::readings(
        machineShape(), refNo, [this](const QString& sql, const QVariantMap& params) {
            return db::Query::rows(tr_, sql, params);
        });
    if (read.first().isEmpty())
        return std::nullopt;
    PosMachine m = machineOf(read.first().first());
    m.loaded = core::StoredState::ofRows(read, machineName(m.ADI));
    rates.clear();
    for (const QVariantMap& r : read.at(1))
        rates << rateOf(r);
    return m;
}

QList<PosRate> PosStore::ratesWithDefaults(int posRefNo)
{
    QList<PosRate> found = rates(posRefNo);
    // A key of 0 or less belongs to a terminal not yet saved, so there is no row to lock or to
    // hang defaults on.
    if (!found.isEmpty() || posRefNo <= 0)
        return found;
    // A clerk who may only look at the terminal sees the default rates without storing them:
    // the rates are the POS settings' to write.
    if (core::missingRightsRefusal({QStringLiteral("PosMakFrm")}))
        return defaultPosRates(posRefNo);
    db::TransactionScope scope(tr_);
    // Two clerks opening a terminal without rates at once would both write the defaults: the
    // terminal's row is held while its rates are read again, and the defaults go in only when
    // there are still none (a gone terminal gets none). Another clerk writing them holds the row
    // for a moment only: the row is asked again, and that clerk's rates are taken.
    if (!lockTerminal(posRefNo))
        return {};
    // The first reading was made before the lock, so another clerk may have stored rates since;
    // only this second one can decide.
    found = rates(posRefNo);
    if (!found.isEmpty()) {
        scope.commit();
        return found;
    }
    for (const PosRate& r : defaultPosRates(posRefNo))
        db::Query::run(tr_,
                       QStringLiteral("insert into POSORAN (REFNO, POSREFNO, ORAN, TAKSIT) values "
                                      "(gen_id(POSORAN_REFGEN, 1), :POSREFNO, :ORAN, :TAKSIT)"),
                       {{QStringLiteral("POSREFNO"), posRefNo},
                        {QStringLiteral("ORAN"), r.ORAN.toVariant()},
                        {QStringLiteral("TAKSIT"), r.TAKSIT}});
    scope.commit();
    // Read back instead of returning the built list, because that list still has REFNO 0. Passed
    // to writeRates, such rates would be inserted again and the stored ones deleted.
    return rates(posRefNo);
}

// Has to run inside the caller's transaction, since the row lock lasts until that transaction
// ends. The deadline is looked at only after a failed attempt, so the row is asked for at least
// once. A lock conflict is retried after 5 ms for up to about 10 seconds; another database error
// goes straight to the caller.
bool PosStore::lockTerminal(int posRefNo)
{
    QDeadlineTimer patience(std::chrono::seconds(10));
    for (;;) {
        try {
            return !db::Query::rows(
                        tr_, QStringLiteral("select REFNO from POSMAK where REFNO = :R with lock"),
                        {{QStringLiteral("R"), posRefNo}})
                        .isEmpty();
        } catch (const db::DbError& e) {
            // Nothing is written before the lock: asking again is safe.
            if (!e.isLockConflict() || patience.hasExpired())
                throw;
        }
        QThread::msleep(5);
    }
}

std::optional<core::Refusal> PosStore::noBankAccountRefusal()
{
    if (!banks().isEmpty())
        return std::nullopt;
    return core::Refusal{QStringLiteral("Pos Makinesi Tanımlamadan Önce İlgili Banka İçin Cari "
                                        "Tanımlayınız"),
                         QStringLiteral("DİKKAT")};
}

QList<QPair<int, QString>> PosStore::banks()
{
    // Without an account type of that name the scalar is null and the list stays empty, which
    // noBankAccountRefusal then turns into its refusal.
    const QVariant type = db::Query::scalar(
        tr_,
        QStringLiteral("select first 1 REFNO from CRTIP where TIPI like 'BANKA' order by REFNO"));
    QList<QPair<int, QString>> out;
    if (type.isNull())
        return out;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select REFNO, UNVANI from CARI where TIPREFNO=:REFNO order "
                            "by UNVANI"),
             {{QStringLiteral("REFNO"), type}}))
        out << qMakePair(r.value(QStringLiteral("REFNO")).toInt(),
                         r.value(QStringLiteral("UNVANI")).toString());
    return out;
}

// The caller's machine is not changed: a new one keeps REFNO 0, and saving it again would insert a
// second terminal. The returned key is needed to open the stored one, which also gives a fresh
// loaded state.
int PosStore::save(const PosMachine& machine, const QList<PosRate>& rates)
{
    core::requireRight(QStringLiteral("PosMakFrm"));
    if (const auto refused = rateRefusal(machine, rates))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr_);
    const int refNo = machine.REFNO > 0
                          ? machine.REFNO
                          : static_cast<int>(db::nextKey(tr_, QStringLiteral("POSMAK")));
    // A new terminal has no stored state to compare with. For a stored one the check comes before
    // the first write, inside the same scope.
    if (machine.REFNO > 0)
        core::requireUnchanged(tr_, machineShape(), refNo, machine.loaded,
                               machineName(machine.ADI));
    // One map serves both the update and the insert. A name longer than 30 characters is cut: one
    // of 34 loses its last 4.
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("ADI"), machine.ADI.left(30)},
                             {QStringLiteral("BANKAREFNO"), keyOrNull(machine.BANKAREFNO)},
                             {QStringLiteral("TEKORAN"), machine.TEKORAN.toVariant()},
                             {QStringLiteral("GUN"), machine.GUN}};
    if (machine.REFNO > 0)
        db::Query::run(tr_,
                       QStringLiteral("update POSMAK set ADI = :ADI, BANKAREFNO = :BANKAREFNO, "
                                      "TEKORAN = :TEKORAN, GUN = :GUN where REFNO = :REFNO"),
                       values);
    else
        db::Query::run(tr_,
                       QStringLiteral("insert into POSMAK (REFNO, ADI, BANKAREFNO, TEKORAN, GUN) "
                                      "values (:REFNO, :ADI, :BANKAREFNO, :TEKORAN, :GUN)"),
                       values);

    writeRates(refNo, rates);
    scope.commit();
    return refNo;
}

void PosStore::saveRates(int posRefNo, const QList<PosRate>& rates, core::StoredState* loaded)
{
    core::requireRight(QStringLiteral("PosMakFrm"));
    // The empty PosMachine brings a single-payment rate of 0, which passes, so only the instalment
    // rates are judged here.
    if (const auto refused = rateRefusal(PosMachine(), rates))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, machineShape(), posRefNo, loaded ? *loaded : core::StoredState(),
                           QStringLiteral("POS MAKİNESİ"));
    writeRates(posRefNo, rates);
    // The state is read again after the write, so the next save from the same grid is compared
    // with these rates and not refused because of its own change. The written list is there only
    // because opened needs somewhere to put the rates.
    if (loaded) {
        QList<PosRate> written;
        if (const auto m = opened(posRefNo, written))
            *loaded = m->loaded;
    }
    scope.commit();
}

std::optional<core::Refusal> PosStore::rateRefusal(const PosMachine& machine,
                                                   const QList<PosRate>& rates)
{
    // A commission is a share of the amount: outside 0-100 the bank would be owed a negative
    // amount or more than the customer paid.
    const auto outside = [](const db::Decimal& rate) {
        // Both ends are allowed: 0 and 100 pass, while -0.5 and 100.01 are refused.
        return rate.sign() < 0 || rate > db::Decimal(100);
    };
    bool refused = outside(machine.TEKORAN);
    for (const PosRate& r : rates)
        refused = refused || outside(r.ORAN);
    if (!refused)
        return std::nullopt;
    return core::Refusal{QStringLiteral("KOMİSYON ORANI 0 İLE 100 ARASINDA OLMALIDIR"),
                         QStringLiteral("DİKKAT")};
}

// Makes the stored rows match the list, within the caller's scope. With rows 7, 8 and 9 stored and
// a list of 7, 9 and one with REFNO 0, row 8 is deleted, 7 and 9 are updated and the last is
// inserted. An empty list deletes them all, after which ratesWithDefaults would write the defaults
// again.
void PosStore::writeRates(int refNo, const QList<PosRate>& rates)
{
    // Every rate goes under the terminal's key, the defaults of a new terminal included.
    QList<int> kept;
    for (const PosRate& r : rates)
        if (r.REFNO > 0)
            kept << r.REFNO;
    // The parameter hides the method of the same name, hence this->.
    for (const PosRate& old : this->rates(refNo))
        if (!kept.contains(old.REFNO))
            db::Query::run(tr_, QStringLiteral("delete from POSORAN where REFNO = :REFNO"),
                           {{QStringLiteral("REFNO"), old.REFNO}});
    for (const PosRate& r : rates) {
        const QVariantMap p{{QStringLiteral("REFNO"), r.REFNO},
                            {QStringLiteral("POSREFNO"), refNo},
                            {QStringLiteral("ORAN"), r.ORAN.toVariant()},
                            {QStringLiteral("TAKSIT"), r.TAKSIT}};
        if (r.REFNO > 0)
            db::Query::run(tr_,
                           QStringLiteral("update POSORAN set POSREFNO = :POSREFNO, ORAN = :ORAN, "
                                          "TAKSIT = :TAKSIT where REFNO = :REFNO"),
                           p);
        else
            db::Query::run(tr_,
                           QStringLiteral("insert into POSORAN (REFNO, POSREFNO, ORAN, TAKSIT) "
                                          "values (gen_id(POSORAN_REFGEN, 1), :POSREFNO, :ORAN, "
                                          ":TAKSIT)"),
                           p);
    }
}

// Both checks come before the first delete, so a refusal leaves the terminal and its rates in
// place. The rates go first because they refer to the terminal by POSREFNO.
void PosStore::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("PosMakFrm"));
    db::TransactionScope scope(tr_);
    core::requireUnchanged(tr_, machineShape(), refNo, loaded, QStringLiteral("POS MAKİNESİ"));
    // A stored document keeps the terminal it was written with.
    if (const auto refusal = core::inUseRefusal(tr_, QStringLiteral("POSMAK"), refNo,
                                                QStringLiteral("POS MAKİNESİ")))
        throw core::RefusalError(*refusal);
    db::Query::run(tr_, QStringLiteral("delete from POSORAN where POSREFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), refNo}});
    db::Query::run(tr_, QStringLiteral("delete from POSMAK where REFNO = :REFNO"),
                   {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

} // namespace finance
