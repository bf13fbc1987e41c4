/*
 * Carries single cheques and notes through collection, payment, cancellation and undo, and
 * supplies the list, history and texts around them. The position text stored on the instrument
 * acts as its state: an operation moves it forward, an undo moves it back, and the commands
 * offered follow from it. list() records the row as it was read, and collect(), cancel() and
 * undo() take that record back to compare it with the stored row. These three check the right,
 * open a scope, load the instrument, compare it, update it under a condition on the position and
 * commit last. Ledger rows are tied to the instrument by its REFNO, its account and the document
 * kind, which is how undo() finds them again.
 */
#include "finance/PortfolioOperations.h"

#include "core/PostingRights.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerDocKindRights.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/PosMachines.h"

namespace finance {

using namespace portfolio;

namespace portfolio {

// The bounds are the first and last values of Operation, so 3 (BankPayment) passes while -1 and 4
// do not. A new operation needs the upper bound raised with it.
bool isOperationMode(int mode)
{
    return mode >= 0 && mode <= 3;
}

// The position in the result is the value of ListFilter: index 4, "Ödenen Çekler", stands for
// Paid. Reordering one without the other would make a caption select the wrong instruments.
QStringList listFilterTexts(Family family)
{
    if (family == Family::Cheque)
        return {QStringLiteral("Tüm Çekler"),
                QStringLiteral("Portföydeki Çekler"),
                QStringLiteral("Tahsildeki Çekler"),
                QStringLiteral("Teminattaki Çekler"),
                QStringLiteral("Ödenen Çekler"),
                QStringLiteral("Tahsil Edilen Çekler"),
                QStringLiteral("Firmamıza Ait Verilen Çekler")};
    return {QStringLiteral("Tüm Senetler"),
            QStringLiteral("Portföydeki Senetler"),
            QStringLiteral("Tahsildeki Senetler"),
            QStringLiteral("Teminattaki Senetler"),
            QStringLiteral("Ödenen Senetler"),
            QStringLiteral("Tahsil Edilen Senetler"),
            QStringLiteral("Firmamıza Ait Verilen Senetler")};
}

// Entries stand in the order of Command, and their number has to agree with CommandCount. Just the
// cancel and history captions, at index 1 and 7, depend on the family.
QStringList commandTexts(Family family)
{
    const bool cheque = family == Family::Cheque;
    return {QStringLiteral("Nakit Tahsilat"),
            cheque ? QStringLiteral("Çek İptali") : QStringLiteral("Senet İptali"),
            QStringLiteral("Bankadan Tahsil Edildi"),
            QStringLiteral("Nakten Ödendi"),
            QStringLiteral("Bankadan Ödendi"),
            QStringLiteral("Makbuz Yazdır"),
            QStringLiteral("Son İşlem İptali"),
            cheque ? QStringLiteral("Çek Hareket Kartı") : QStringLiteral("Senet Hareket Kartı")};
}

namespace {

// The command whose right runs the operations of the family's instruments.
QString operationsCommand(Family family)
{
    // One right per family covers more than its name says: collect() also asks for it when paying,
    // and so do cancel() and undo().
    return ledgerDocKindCommand(family == Family::Cheque ? LedgerDocKind::CekTahsilati
                                                         : LedgerDocKind::SenetTahsilati);
}

// An own instrument (given out by the firm) came from no account. Cheques written before the
// empty value was kept carry a 0 there; notes never did.
bool ownInstrument(Family family, const QVariant& enteredFrom)
{
    // The null test must come first, because a null QVariant also converts to 0. A stored 0 makes
    // a cheque the firm's own, but leaves a note as one that came from an account.
    if (enteredFrom.isNull())
        return true;
    return family == Family::Cheque && enteredFrom.toInt() == 0;
}

} // namespace

// Offers what collect(), cancel() and undo() would accept. In Portföyde the plain null test is
// used, not ownInstrument(): an empty GIRISCARI gives Cancel, while 12, or a cheque's 0, gives
// CashCollection. That matches the "is null" and "is not null" conditions in their update
// statements, so change them together.
QList<Command> allowedCommands(Family family, const QString& position, const QVariant& enteredFrom)
{
    QList<Command> list;
    if (position == Position::Portfoyde)
        list << (enteredFrom.isNull() ? Command::Cancel : Command::CashCollection);
    else if (position == Position::Tahsilde)
        list << Command::BankCollected;
    else if (position == Position::CiroEdildi && ownInstrument(family, enteredFrom))
        list << Command::CashPaid << Command::BankPaid;
    else if (position == Position::TahsilEdildi || position == Position::TahsilEdildiBanka ||
             position == Position::Odendi || position == Position::OdendiBanka)
        list << Command::Receipt << Command::Undo;
    else if (position == Position::Iptal)
        list << Command::Undo;
    // Added after the chain, so a position without a branch, such as Teminatta or İade Edildi,
    // still yields this one command.
    list << Command::History;
    return list;
}

// The bank variants differ from the cash ones by a final point. That point is what later tells
// operationAccount() and positionBeforeOperation() which way the money went, so positions must be
// compared whole and never tidied.
QString positionOfOperation(Operation op)
{
    switch (op) {
    case Operation::CashCollection:
        return Position::TahsilEdildi;
    case Operation::BankCollection:
        return Position::TahsilEdildiBanka;
    case Operation::CashPayment:
        return Position::Odendi;
    case Operation::BankPayment:
        return Position::OdendiBanka;
    }
    // Reached when op holds a number outside the four enumerators, for example after a cast from
    // an unchecked mode.
    return {};
}

// The reverse of positionOfOperation(), with cancellation added: "Tahsil Edildi" goes back to
// Portföyde, "Tahsil Edildi." to Tahsilde, and both payments to Ciro Edildi. undo() takes an empty
// result as a refusal, so a new operation position needs an entry here before it can be undone.
QString positionBeforeOperation(const QString& position)
{
    if (position == Position::TahsilEdildi || position == Position::Iptal)
        return Position::Portfoyde;
    if (position == Position::TahsilEdildiBanka)
        return Position::Tahsilde;
    if (position == Position::Odendi || position == Position::OdendiBanka)
        return Position::CiroEdildi;
    return {};
}

// accountTitle plays two parts. In the cash sentences it is the party addressed after "Sayın"; in
// the bank sentences it is the account through which the money passed. The caller has to pass the
// title that suits the position.
QString receiptSentence(Family family, const QString& position, const QString& accountTitle,
                        const db::Decimal& amount)
{
    const QString noun = family == Family::Cheque ? QStringLiteral("çek") : QStringLiteral("senet");
    const QString above = QStringLiteral("Yukarıda dökümü çıkarılan 1 adet ") + noun +
                          QStringLiteral(" karşılığında ");
    // The sentence's own fixed form, not the display format: no thousands separators and a
    // point before the two decimals, whole amounts as "1500.00".
    const QString lira = amount.toCText(2) + QStringLiteral(" lira");
    // Stays empty when no branch matches, which gives the empty result for positions that record
    // no collection or payment, İptal included.
    QString s;
    if (position == Position::TahsilEdildi)
        s = QStringLiteral("Sayın ") + accountTitle + QLatin1Char(' ') + above + lira +
            QStringLiteral(" nakit tahsilat yapılmıştır.");
    else if (position == Position::TahsilEdildiBanka)
        s = above + lira + QStringLiteral(" bedel ") + accountTitle +
            QStringLiteral(" vasıtası ile tahsil edilmiştir.");
    else if (position == Position::Odendi)
        s = QStringLiteral("Sayın ") + accountTitle + QLatin1Char(' ') + above + lira +
            QStringLiteral(" nakit ödeme yapılmıştır.");
    else if (position == Position::OdendiBanka)
        s = above + lira + QStringLiteral(" bedel ") + accountTitle +
            QStringLiteral(" vasıtası ile ödenmiştir.");
    // The cut takes the end of the sentence, so with a very long account title it is the closing
    // words that go first.
    return s.left(200);
}

QString operationLedgerText(const Instrument& i, const QString& suffix)
{
    return (i.VADTARIHI.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('-') + i.NUMBER +
            suffix)
        .left(30);
}

} // namespace portfolio

// refuseMoved() fills %1 with the instrument's number, so both texts must keep the placeholder.
QString operationMovedMessage(Family family)
{
    return family == Family::Cheque
               ? QStringLiteral("%1 NOLU ÇEK BU ARADA BAŞKA BİR İŞLEM GÖRMÜŞ, İŞLEM YAPILMADI")
               : QStringLiteral("%1 NOLU SENET BU ARADA BAŞKA BİR İŞLEM GÖRMÜŞ, İŞLEM YAPILMADI");
}

// Carries no number, because it is used when the row could not be loaded and there is no number to
// read.
QString operationGoneMessage(Family family)
{
    return texts(family).noun + QStringLiteral(" BU ARADA SİLİNMİŞ, İŞLEM YAPILMADI");
}

// Both collections share one text; any other operation gets the payment text.
QString operationAmountMessage(Operation op)
{
    return op == Operation::CashCollection || op == Operation::BankCollection
               ? QStringLiteral("TAHSİLAT TUTARI SIFIRDAN BÜYÜK OLMALIDIR")
               : QStringLiteral("ÖDEME TUTARI SIFIRDAN BÜYÜK OLMALIDIR");
}

QString operationBankMessage()
{
    return QStringLiteral("LÜTFEN ÖDEMENİN YAPILDIĞI BANKAYI SEÇİNİZ");
}

namespace {

// The ledger kinds and text suffixes an operation writes for one family. undo() deletes by the
// same four kinds, so a kind added here for posting must also be added to its delete statement, or
// its rows would outlive the operation.
struct OperationKinds
{
    LedgerDocKind cash;       // cash collection
    LedgerDocKind bankCredit; // bank collection, first row
    LedgerDocKind bankDebit;  // bank collection, second row
    LedgerDocKind payment;    // both payments
    QString collected;        // suffix "No.Çek Tahsili"
    QString handedOut;        // suffix "No.Çek Çıkış"
    QString paid;             // suffix "No.Çek Ödemesi"
};

// Both sets are function statics, built on the first call, so the returned reference stays valid
// after the caller's scope ends.
const OperationKinds& operationKinds(Family family)
{
    static const OperationKinds cheque{
        LedgerDocKind::CekTahsilati,      LedgerDocKind::CekTahsilatiAlacak,
        LedgerDocKind::CekTahsilatiBorc,  LedgerDocKind::CekOdemesi,
        QStringLiteral("No.Çek Tahsili"), QStringLiteral("No.Çek Çıkış"),
        QStringLiteral("No.Çek Ödemesi")};
    static const OperationKinds note{
        LedgerDocKind::SenetTahsilati,      LedgerDocKind::SenetTahsilatiAlac,
        LedgerDocKind::SenetTahsilatiBorc,  LedgerDocKind::SenetOdemesi,
        QStringLiteral("No.Senet Tahsili"), QStringLiteral("No.Senet Çıkış"),
        QStringLiteral("No.Senet Ödemesi")};
    return family == Family::Cheque ? cheque : note;
}

// Builds one ledger row for one account. The amount goes to ALACAK when tipi is "A" and to BORC
// for any other value, and the opposite field keeps its default.
LedgerRow operationRow(const Instrument& i, int account, const QString& tipi, LedgerDocKind kind,
                       const QString& suffix, const QDate& date, const db::Decimal& amount)
{
    LedgerRow r;
    r.CARIREFNO = account;
    r.TIPI = tipi;
    if (tipi == QLatin1String("A"))
        r.ALACAK = amount;
    else
        r.BORC = amount;
    r.EVRAKTIPI = ledgerDocKindText(kind);
    r.EVRAKTARIHI = date;
    // The link back to the instrument: undo() searches EVRAKREFNO for this key.
    r.EVRAKREFNO = i.REFNO;
    r.ACK = operationLedgerText(i, suffix);
    return r;
}

// The condition on the instrument's columns that lets the list filter take it; :F1 and :F2 are
// its values.
QString filterCondition(Family family, ListFilter filter, QVariantMap& params)
{
    // Binds the value and hands the SQL back in one step, so F1 is present exactly when the
    // returned condition mentions it.
    const auto one = [&](const QString& sql, const QString& value) {
        params.insert(QStringLiteral("F1"), value);
        return sql;
    };
    switch (filter) {
    case ListFilter::All:
        // Empty and without parameters; list() then leaves out the extra "and".
        return {};
    case ListFilter::Portfolio:
        return one(QStringLiteral("V.POZISYON starting with :F1"), QStringLiteral("Portf"));
    case ListFilter::AtBank:
        return one(QStringLiteral("V.POZISYON = :F1"), Position::Tahsilde);
    case ListFilter::Guarantee:
        return one(QStringLiteral("V.POZISYON = :F1"), Position::Teminatta);
    case ListFilter::Paid:
        // The prefix matches both "Ödendi" and "Ödendi.", so cash and bank payments are listed
        // together, unlike the exact match used for collections.
        return one(QStringLiteral("V.POZISYON starting with :F1"), Position::Odendi);
    case ListFilter::Collected:
        // Cash collections only: a bank collection's position ends with a point.
        return one(QStringLiteral("V.POZISYON = :F1"), Position::TahsilEdildi);
    case ListFilter::OwnGiven:
        // Own instruments are recognised here by the type text and not by GIRISCARI. Once paid,
        // they leave Ciro Edildi and so drop out of this filter.
        params.insert(QStringLiteral("F1"), QStringLiteral("Ciro"));
        params.insert(QStringLiteral("F2"), QStringLiteral("Firma"));
        return QStringLiteral("V.POZISYON starting with :F1 and V.") + tables(family).type +
               QStringLiteral(" starting with :F2");
    }
    return {};
}

} // namespace

PortfolioOperations::PortfolioOperations(db::Transaction& tr, Family family)
    : tr_(tr), family_(family)
{
}

namespace {

// The columns the operations list reads beside the instrument's own: left out of its state.
const QStringList& listedExtras()
{
    // These names must equal the aliases in the select of list(). A column added there but not
    // here would stay in the recorded state, although the select of operationShape() does not
    // return it.
    static const QStringList columns{QStringLiteral("GIRISUNVANI"), QStringLiteral("CARIUNVANI"),
                                     QStringLiteral("MOVEMENTS")};
    return columns;
}

// What an operation, a cancel or an undo compares: the instrument's row as the list showed it
// (its position, holder, amount, due date and the operation's figures), so another clerk's
// work on it since (an operation undone and made again, the instrument moved to another bank
// and back to the same position, its bordereau changed) is never written over.
core::StoredShape operationShape(Family family)
{
    // "select *" brings the whole instrument row into the comparison, so a change to a column that
    // no operation touches also counts as a change.
    const Tables& t = tables(family);
    return {t.instrument,
            QStringLiteral("REFNO"),
            {{QStringLiteral("select * from %1 where REFNO = :R").arg(t.instrument), {}}}};
}

// "<number> NOLU ÇEK" / "<number> NOLU SENET".
QString instrumentName(Family family, const QString& number)
{
    return number.trimmed() +
           (family == Family::Cheque ? QStringLiteral(" NOLU ÇEK") : QStringLiteral(" NOLU SENET"));
}

} // namespace

// A single query brings the instrument, both titles and its movement count, and the loop turns the
// result into list rows. workDate has no part in the selection; it serves GUN and CARPIM alone.
QList<OperationListRow> PortfolioOperations::list(const QDate& from, const QDate& to,
                                                  ListFilter filter, const QDate& workDate)
{
    const Tables& t = tables(family_);
    QVariantMap params{{QStringLiteral("BAS"), from}, {QStringLiteral("SON"), to}};
    const QString condition = filterCondition(family_, filter, params);
    // The accounts are joined with left joins because GIRISCARI may be empty: an inner join would
    // drop the firm's own instruments. REFNO as the second sort key keeps instruments due on the
    // same day in a fixed order.
    const QString sql =
        QStringLiteral("select V.*, G.UNVANI as GIRISUNVANI, C.UNVANI as CARIUNVANI, "
                       "(select count(*) from ") +
        t.movement + QStringLiteral(" H where H.") + t.instrumentKey +
        QStringLiteral(" = V.REFNO) as MOVEMENTS from ") + t.instrument +
        QStringLiteral(" V left join CARI G on G.REFNO = V.GIRISCARI left join CARI C on "
                       "C.REFNO = V.CARIREFNO where V.VADTARIHI between :BAS and :SON") +
        (condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition) +
        QStringLiteral(" order by V.VADTARIHI, V.REFNO");

    const bool cleansOrphans = family_ == Family::Cheque;
    // Only the cheque list writes (its clean-up); the note list reads in whatever unit is open.
    std::optional<db::TransactionScope> scope;
    if (cleansOrphans)
        scope.emplace(tr_);
    QList<OperationListRow> list;
    QList<int> orphans;
    for (const QVariantMap& r : db::Query::rows(tr_, sql, params)) {
        OperationListRow row;
        row.data = instrumentFromRow(family_, r);
        // The clean-up reaches no further than the query did: a cheque without movements is
        // noticed when its due date and position match the chosen dates and filter.
        if (cleansOrphans && r.value(QStringLiteral("MOVEMENTS")).toInt() == 0) {
            orphans << row.data.REFNO;
            continue;
        }
        // Kept as a QVariant because allowedCommands() must tell an empty value from 0.
        row.enteredFrom = r.value(QStringLiteral("GIRISCARI"));
        row.firstTitle = r.value(QStringLiteral("GIRISUNVANI")).toString();
        row.lastTitle = r.value(QStringLiteral("CARIUNVANI")).toString();
        // Positive while the due date lies ahead and negative once it has passed. With a working
        // date of 10 March and a due date of 15 March, GUN is 5, and an amount of 200.00 gives a
        // CARPIM of 1000.
        row.GUN = static_cast<int>(workDate.daysTo(row.data.VADTARIHI));
        row.CARPIM = row.data.TUTAR * db::Decimal(row.GUN);
        // The instrument's own columns, as operationShape reads them: its state as listed.
        QVariantMap instrument = r;
        for (const QString& column : listedExtras())
            instrument.remove(column);
        // One set of rows holding one row, the same form as the single select by key in
        // operationShape().
        row.loaded =
            core::StoredState::ofRows({{instrument}}, instrumentName(family_, row.data.NUMBER));
        list.append(row);
    }
    if (!orphans.isEmpty()) {
        // A cheque that no bordereau holds is a leftover of an interrupted entry; the check
        // is repeated in the statement so a movement written meanwhile keeps it.
        db::Query remove(tr_, QStringLiteral("delete from ") + t.instrument +
                                  QStringLiteral(" V where V.REFNO = :R and not exists (select 1 "
                                                 "from ") +
                                  t.movement + QStringLiteral(" H where H.") + t.instrumentKey +
                                  QStringLiteral(" = V.REFNO)"));
        // The same statement is bound again for each key. The affected rows are not checked, since
        // a cheque that has gained a movement meanwhile is simply kept.
        for (int refNo : orphans) {
            remove.bind(QStringLiteral("R"), refNo);
            remove.exec();
        }
    }
    // Reached for cheques even when nothing was deleted. For notes there is no scope, and the
    // caller's unit of work is left as it was.
    if (scope)
        scope->commit();
    return list;
}

// Always throws, and is declared [[noreturn]], so callers carry on after the call as if the check
// had passed. It serves both a position mismatch found on loading and an update that did not hit
// exactly one row.
void PortfolioOperations::refuseMoved(const Instrument& i) const
{
    throw core::RefusalError(operationMovedMessage(family_).arg(i.NUMBER),
                             QStringLiteral("DİKKAT"));
}

// Called after the scope is opened, so the row is read in the same unit of work that then changes
// it. The result is a copy and keeps the old values after the update, which undo() relies on.
Instrument PortfolioOperations::loadOrRefuse(int refNo)
{
    std::optional<Instrument> i = PortfolioStore(tr_, family_).load(refNo);
    if (!i)
        throw core::RefusalError(operationGoneMessage(family_), QStringLiteral("DİKKAT"));
    return *i;
}

// The arguments are checked before the scope is opened. Inside it come the date, the position, the
// listed state, the instrument's update and lastly the ledger rows, so a refusal at any check
// happens before anything is posted.
void PortfolioOperations::collect(int refNo, Operation op, const QDate& date,
                                  const db::Decimal& amount, int bank,
                                  const core::StoredState& loaded)
{
    core::requireRight(operationsCommand(family_));
    if (amount.sign() <= 0)
        throw core::RefusalError(operationAmountMessage(op), QStringLiteral("Dikkat"));
    // The other operations ignore bank; a bank collection posts to the account that holds the
    // instrument, not to this argument.
    if (op == Operation::BankPayment && bank == 0)
        throw core::RefusalError(operationBankMessage(), QStringLiteral("Dikkat"));

    const Tables& t = tables(family_);
    db::TransactionScope scope(tr_);
    const Instrument i = loadOrRefuse(refNo);
    // The operation closes the instrument's history: it may not come before its last
    // movement.
    const QDate last =
        db::Query::scalar(tr_,
                          QStringLiteral("select max(BRDTARIH) from ") + t.movement +
                              QStringLiteral(" where ") + t.instrumentKey + QStringLiteral(" = :I"),
                          {{QStringLiteral("I"), refNo}})
            .toDate();
    // Without movements max() is null, the date is invalid and no limit applies. The same day is
    // allowed: with a last movement on 10.03.2025, an operation dated the 10th passes and one
    // dated the 9th is refused.
    if (last.isValid() && date < last)
        throw core::RefusalError(texts(family_).operationBeforeMovement.arg(
                                     i.NUMBER, last.toString(QStringLiteral("dd.MM.yyyy"))),
                                 QStringLiteral("DİKKAT"));

    // The position the operation starts from, in the statement that writes it.
    QString from;
    QString condition;
    QVariantMap params{{QStringLiteral("R"), refNo},
                       {QStringLiteral("D"), date},
                       {QStringLiteral("A"), amount.toVariant()},
                       {QStringLiteral("TO"), positionOfOperation(op)}};
    // Each case sets the starting position and one further condition for the update. Parameters
    // are added along with the SQL text that names them, so the bound map and the statement stay
    // in step.
    switch (op) {
    case Operation::CashCollection:
        from = Position::Portfoyde;
        condition = QStringLiteral(" and GIRISCARI is not null");
        break;
    case Operation::BankCollection:
        from = Position::Tahsilde;
        // The ledger rows below go to the holder read by loadOrRefuse(). Repeating it in the
        // statement keeps them from being posted to an account that no longer holds the
        // instrument.
        condition = QStringLiteral(" and CARIREFNO = :HOLDER");
        params.insert(QStringLiteral("HOLDER"), i.CARIREFNO);
        break;
    case Operation::CashPayment:
    case Operation::BankPayment:
        from = Position::CiroEdildi;
        // The SQL form of ownInstrument(); both must change together, or the menu would offer a
        // payment that the update refuses.
        condition = family_ == Family::Cheque
                        ? QStringLiteral(" and (GIRISCARI is null or GIRISCARI = 0)")
                        : QStringLiteral(" and GIRISCARI is null");
        break;
    }
    params.insert(QStringLiteral("FROM"), from);
    // Tested before the state comparison, so an instrument that has left its position is reported
    // with the moved message.
    if (i.POZISYON != from)
        refuseMoved(i);
    // In the starting position, yet no longer the instrument the clerk chose from the list.
    core::requireUnchanged(tr_, operationShape(family_), refNo, loaded,
                           instrumentName(family_, i.NUMBER));
    QString set = QStringLiteral("TAHTARIHI = :D, TAHTUTARI = :A, POZISYON = :TO");
    // The paying bank has to be stored on the instrument, because operationAccount() reads
    // TAHBANKA to find the ledger row when the payment is undone.
    if (op == Operation::BankPayment) {
        set += QStringLiteral(", TAHBANKA = :BANK");
        params.insert(QStringLiteral("BANK"), bank);
    }
    db::Query update(tr_, QStringLiteral("update ") + t.instrument + QStringLiteral(" set ") + set +
                              QStringLiteral(" where REFNO = :R and POZISYON = :FROM") + condition);
    update.bind(params);
    update.exec();
    // The position was right a moment ago, so no affected row means it, or the further condition,
    // no longer held when the statement ran.
    if (update.rowsAffected() != 1)
        refuseMoved(i);

    const OperationKinds& k = operationKinds(family_);
    LedgerWriter ledger(tr_);
    switch (op) {
    case Operation::CashCollection:
        // A cash-box row of this kind left on the instrument is rewritten, never doubled.
        ledger.saveForAccount(
            operationRow(i, CashBoxRefNo, QStringLiteral("A"), k.cash, k.collected, date, amount));
        break;
    case Operation::BankCollection:
        // A bank collection posts two rows of the same amount to the holding account: 1000 goes
        // once into ALACAK with the handed-out suffix and once into BORC with the collected
        // suffix. Both carry the same account, so one delete in undo() removes the pair.
        ledger.insert(operationRow(i, i.CARIREFNO, QStringLiteral("A"), k.bankCredit, k.handedOut,
                                   date, amount));
        ledger.insert(operationRow(i, i.CARIREFNO, QStringLiteral("B"), k.bankDebit, k.collected,
                                   date, amount));
        break;
    case Operation::CashPayment:
        // Posted to the cash box like a cash collection, but as "B", so the amount lands in BORC.
        ledger.saveForAccount(
            operationRow(i, CashBoxRefNo, QStringLiteral("B"), k.payment, k.paid, date, amount));
        break;
    case Operation::BankPayment:
        // Has the same document kind as a cash payment; the account, bank or cash box, is what
        // tells the two rows apart.
        ledger.insert(operationRow(i, bank, QStringLiteral("A"), k.payment, k.paid, date, amount));
        break;
    }
    scope.commit();
}

// Posts no ledger row and leaves the amounts alone; just the position changes. The test that the
// instrument came from no account stands in the update alone, so an instrument that did is refused
// there with the moved message.
void PortfolioOperations::cancel(int refNo, const core::StoredState& loaded)
{
    core::requireRight(operationsCommand(family_));
    const Tables& t = tables(family_);
    db::TransactionScope scope(tr_);
    const Instrument i = loadOrRefuse(refNo);
    if (i.POZISYON != Position::Portfoyde)
        refuseMoved(i);
    core::requireUnchanged(tr_, operationShape(family_), refNo, loaded,
                           instrumentName(family_, i.NUMBER));
    db::Query update(tr_, QStringLiteral("update ") + t.instrument +
                              QStringLiteral(" set POZISYON = :TO where REFNO = :R and POZISYON = "
                                             ":FROM and GIRISCARI is null"));
    update.bind({{QStringLiteral("TO"), Position::Iptal},
                 {QStringLiteral("R"), refNo},
                 {QStringLiteral("FROM"), Position::Portfoyde}});
    update.exec();
    if (update.rowsAffected() != 1)
        refuseMoved(i);
    scope.commit();
}

// Works out the account from the position, mirroring the accounts collect() posts to. It needs an
// instrument read before undo() clears TAHBANKA; İptal gives 0, as a cancellation has no ledger
// rows.
int PortfolioOperations::operationAccount(const Instrument& i)
{
    if (i.POZISYON == Position::TahsilEdildi || i.POZISYON == Position::Odendi)
        return CashBoxRefNo;
    if (i.POZISYON == Position::TahsilEdildiBanka)
        return i.CARIREFNO;
    if (i.POZISYON == Position::OdendiBanka)
        return i.TAHBANKA;
    return 0;
}

// position is what the caller saw, and it decides where the instrument goes back to. The stored
// position must still equal it, so a stale caller cannot undo a different kind of operation.
void PortfolioOperations::undo(int refNo, const QString& position, const core::StoredState& loaded)
{
    core::requireRight(operationsCommand(family_));
    const Tables& t = tables(family_);
    const QString back = positionBeforeOperation(position);
    db::TransactionScope scope(tr_);
    const Instrument i = loadOrRefuse(refNo);
    // An empty target means the caller's position records no operation, Tahsilde for example; it
    // is refused even if the instrument really stands there.
    if (back.isEmpty() || i.POZISYON != position)
        refuseMoved(i);
    // In the same position after another clerk undid the operation and made another: undoing
    // that one would take away work this clerk never saw.
    core::requireUnchanged(tr_, operationShape(family_), refNo, loaded,
                           instrumentName(family_, i.NUMBER));
    // Taken from the copy loaded above; the update below sets TAHBANKA to null, and reading the
    // row again afterwards would lose the paying bank.
    const int account = operationAccount(i);

    // GIRISCARI and CARIREFNO are not touched, so the instrument returns to its earlier position
    // with the same origin and holder.
    db::Query update(tr_, QStringLiteral("update ") + t.instrument +
                              QStringLiteral(" set TAHTARIHI = null, TAHTUTARI = null, TAHBANKA = "
                                             "null, POZISYON = :TO where REFNO = :R and POZISYON = "
                                             ":FROM"));
    update.bind({{QStringLiteral("TO"), back},
                 {QStringLiteral("R"), refNo},
                 {QStringLiteral("FROM"), position}});
    update.exec();
    if (update.rowsAffected() != 1)
        refuseMoved(i);

    if (position != Position::Iptal) {
        const OperationKinds& k = operationKinds(family_);
        // Listing all four kinds saves working out which operation it was. Kind and account
        // together protect other ledger rows whose EVRAKREFNO happens to be the same number but
        // belongs to another document.
        db::Query::run(
            tr_,
            QStringLiteral("delete from CARIHAREKET where EVRAKREFNO = :R and CARIREFNO = "
                           ":C and EVRAKTIPI in (:K1, :K2, :K3, :K4)"),
            {{QStringLiteral("R"), refNo},
             {QStringLiteral("C"), account},
             {QStringLiteral("K1"), ledgerDocKindText(k.cash)},
             {QStringLiteral("K2"), ledgerDocKindText(k.bankCredit)},
             {QStringLiteral("K3"), ledgerDocKindText(k.bankDebit)},
             {QStringLiteral("K4"), ledgerDocKindText(k.payment)}});
    }
    scope.commit();
}

// The bordereau is joined with an inner join, so a movement whose header row is gone does not
// appear. The account is a left join, so a bordereau without one is still shown, with an empty
// title.
QList<HistoryRow> PortfolioOperations::history(int refNo)
{
    const Tables& t = tables(family_);
    QList<HistoryRow> list;
    for (const QVariantMap& r : db::Query::rows(
             tr_,
             QStringLiteral("select B.TARIH, B.BRDTIPI, B.EVRAKSERI, B.EVRAKNO, C.UNVANI from ") +
                 t.movement + QStringLiteral(" H join ") + t.header +
                 QStringLiteral(" B on B.REFNO = H.BORDROREFNO left join CARI C on C.REFNO = "
                                "B.CARIREFNO where H.") +
                 t.instrumentKey + QStringLiteral(" = :R order by B.TARIH, B.REFNO"),
             {{QStringLiteral("R"), refNo}})) {
        HistoryRow h;
        h.TARIH = r.value(QStringLiteral("TARIH")).toDate();
        h.BRDTIPI = r.value(QStringLiteral("BRDTIPI")).toString();
        h.EVRAKSERI = r.value(QStringLiteral("EVRAKSERI")).toString();
        h.EVRAKNO = r.value(QStringLiteral("EVRAKNO"));
        h.UNVANI = r.value(QStringLiteral("UNVANI")).toString();
        list.append(h);
    }
    return list;
}

QList<QPair<int, QString>> PortfolioOperations::banks()
{
    return PosStore(tr_).banks();
}

// Reads the same CARI column that list() joins for its two titles.
QString PortfolioOperations::accountTitle(int refNo)
{
    return db::Query::scalar(tr_, QStringLiteral("select UNVANI from CARI where REFNO = :R"),
                             {{QStringLiteral("R"), refNo}})
        .toString();
}

} // namespace finance
