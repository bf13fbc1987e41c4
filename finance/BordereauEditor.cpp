/*
 * Holds one bordereau while it is edited and carries it to and from the database. The document is
 * loaded, numbered, saved and deleted through BordereauPosting, while single instruments are read
 * through PortfolioStore, both on the caller's transaction. Edits, picks and generated lines run
 * through keepingTotal, which puts the document back when the total overflows; other line changes
 * call recalc directly. Refusals gather in told_ until takeTold hands them over, so a false result
 * often has its reason waiting there. A document is started by newDocument or open, which arm the
 * save guard, and a successful delete starts a new one.
 */
#include "finance/BordereauEditor.h"

#include "core/AmountOverflow.h"
#include "core/Clock.h"
#include "core/DocumentSeries.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "db/IntCount.h"

#include <stdexcept>

namespace finance {

using namespace portfolio;

namespace {

const QString Dikkat = QStringLiteral("DİKKAT");

} // namespace

// Average of the days from base to each due date, weighted by amount: 100.00 due in 10 days and
// 300.00 due in 30 days give 25. A date before base counts negative days.
std::optional<int> averageDueDays(const QList<QPair<QDate, db::Decimal>>& rows, const QDate& base)
{
    // Sums of ten-thousandths and of ten-thousandths x days, exactly.
    __int128 sum = 0, weighted = 0;
    for (const auto& r : rows) {
        sum += r.second.units();
        // The cast comes before the multiplication, so the product is formed in 128 bits.
        weighted += static_cast<__int128>(r.second.units()) * base.daysTo(r.first);
    }
    // Covers an empty list and a zero or negative total; the division and the rounding below rely
    // on a positive sum.
    if (sum <= 0)
        return std::nullopt;
    // The quotient to the nearest day, an exact half to the even day.
    __int128 days = weighted / sum;
    __int128 rest = weighted - days * sum;
    // C++ division truncates towards zero, so a negative quotient is moved down to the floor to
    // make the remainder positive. For -7 / 2 the quotient -3 with rest -1 becomes -4 with rest 1.
    if (rest < 0) {
        --days;
        rest += sum;
    }
    // At a half, an odd quotient goes up and an even one stays: 2.5 gives 2, 3.5 gives 4 and -3.5
    // gives -4.
    if (2 * rest > sum || (2 * rest == sum && days % 2 != 0))
        ++days;
    return static_cast<int>(days);
}

// Adds one on the text itself, so the length of the number is not bound by an integer type: "0199"
// gives "200" and "999" gives "1000". Blank text, or a character other than 0 to 9 inside it,
// gives no value.
std::optional<QString> incrementDigits(const QString& number)
{
    const QString text = number.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    QString digits = text;
    qsizetype i = digits.size() - 1;
    // Trailing nines turn to zeros as the carry moves left; i ends on the digit to raise, or at -1
    // when the text was all nines.
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    // Read as a number, leading zeros are not kept.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

BordereauEditor::BordereauEditor(db::Transaction& tr, Family family, int kind) : tr_(tr)
{
    doc_.family = family;
    doc_.kind = kind;
}

QList<core::Refusal> BordereauEditor::takeTold()
{
    return told_.take();
}

void BordereauEditor::tell(const QString& message, const QString& caption) const
{
    // Being const, this can also be called from checks such as canSequence.
    told_.append(core::Refusal{message, caption});
}

QString BordereauEditor::title() const
{
    return kindTitle(doc_.family, doc_.kind);
}

LedgerDocKind BordereauEditor::ledgerKind() const
{
    return portfolio::ledgerKind(doc_.family, doc_.kind);
}

bool BordereauEditor::headerLocked() const
{
    // One moved line is enough to lock the date and the account; the series and the number stay
    // open to change.
    for (const BordereauLine& l : doc_.lines)
        if (l.moved)
            return true;
    return false;
}

void BordereauEditor::newDocument(const QDate& date)
{
    const Family family = doc_.family;
    const int kind = doc_.kind;
    // The reset clears the whole document, so family and kind are carried over by hand. The dirty
    // flag is set because save() does nothing on an unchanged document.
    doc_ = Bordereau();
    doc_.family = family;
    doc_.kind = kind;
    doc_.header.TARIH = date;
    dirty_ = true;
    guard_.arm();
    recalc();
}

bool BordereauEditor::open(int refNo)
{
    // Loaded into a separate object, so a missing bordereau or one of another kind leaves the
    // current document as it was.
    std::optional<Bordereau> b = BordereauPosting(tr_, doc_.family).load(refNo);
    if (!b || b->kind != doc_.kind)
        return false;
    doc_ = *b;
    dirty_ = false;
    guard_.arm();
    recalc();
    return true;
}

void BordereauEditor::reloadAfterSave(int refNo)
{
    std::optional<Bordereau> b = BordereauPosting(tr_, doc_.family).load(refNo);
    if (b)
        doc_ = *b;
    dirty_ = false;
    recalc();
}

void BordereauEditor::setDate(const QDate& date)
{
    if (date == doc_.header.TARIH || headerLocked())
        return;
    doc_.header.TARIH = date;
    dirty_ = true;
    recalc();
}

void BordereauEditor::setSeries(const QString& series)
{
    // Compared in its stored form, so typing the same series in another form does not mark the
    // document as changed.
    const QString s = core::seriesAsStored(series);
    if (s == doc_.header.EVRAKSERI)
        return;
    doc_.header.EVRAKSERI = s;
    dirty_ = true;
}

void BordereauEditor::setNumber(const QVariant& number)
{
    doc_.header.EVRAKNO = number;
    dirty_ = true;
}

bool BordereauEditor::setAccount(int account)
{
    // Tested before the lock, so entering the same account again is accepted even on a locked
    // header.
    if (account == doc_.header.CARIREFNO)
        return true;
    if (headerLocked())
        return false;
    doc_.header.CARIREFNO = account;
    dirty_ = true;
    return true;
}

void BordereauEditor::numberDocument()
{
    if (saved())
        return;
    doc_.header.EVRAKNO =
        BordereauPosting(tr_, doc_.family).nextNumber(doc_.kind, doc_.header.EVRAKSERI);
}

bool BordereauEditor::numberEntered(const std::function<bool(const core::Question&)>& ask)
{
    const QVariant number = doc_.header.EVRAKNO;
    if (!number.isValid() || number.toString().trimmed().isEmpty())
        return false;
    const std::optional<int> found =
        BordereauPosting(tr_, doc_.family)
            .findByNumber(doc_.kind, doc_.header.EVRAKSERI, number.toDouble());
    // True is returned only when another bordereau was opened in place of this one; finding the
    // document's own number is no conflict.
    if (!found || *found == doc_.header.REFNO)
        return false;
    // The question is put only when unsaved lines would be lost. A refusal clears the number, so
    // the document does not keep one that is taken.
    if (dirty_ && !doc_.lines.isEmpty() &&
        !ask({QStringLiteral("BU SERİ VE NUMARA İLE KAYITLI BİR BORDRO VAR.\r"
                             "BORDRO AÇILIRSA GİRDİĞİNİZ KAYDEDİLMEMİŞ SATIRLAR SİLİNECEK.\r"
                             "KAYITLI BORDROYU AÇMAK İSTEDİĞİNİZE EMİN MİSİNİZ ?"),
              Dikkat})) {
        doc_.header.EVRAKNO = QVariant();
        return false;
    }
    return open(*found);
}

int BordereauEditor::appendLine()
{
    if (!typesLines(doc_.kind)) {
        tell(texts(doc_.family).pickOnly, Dikkat);
        return -1;
    }
    BordereauLine l;
    l.data.TYPE = defaultInstrumentType(doc_.family, doc_.kind);
    doc_.lines.append(l);
    dirty_ = true;
    recalc();
    return counts::asInt(doc_.lines.size()) - 1;
}

bool BordereauEditor::editLine(int row, const Instrument& values)
{
    if (row < 0 || row >= doc_.lines.size())
        return false;
    BordereauLine& l = doc_.lines[row];
    if (l.moved) {
        tell(texts(doc_.family).movedLine, QStringLiteral("Dikkat"));
        return false;
    }
    if (!typesLines(doc_.kind)) {
        tell(l.data.REFNO > 0 ? texts(doc_.family).noEditInPosition : texts(doc_.family).pickOnly,
             Dikkat);
        return false;
    }
    // The row index is passed on, not the reference l: keepingTotal's copy shares the list, so the
    // first write inside the change detaches it and l would no longer refer to the document's
    // line.
    return keepingTotal([&] { takeLine(row, values); });
}

void BordereauEditor::takeLine(int row, const Instrument& values)
{
    BordereauLine& l = doc_.lines[row];
    const int key = l.data.REFNO;
    const Instrument stored = l.data;
    l.data = values;
    // The row's identity and state are not the clerk's to type.
    l.data.REFNO = key;
    l.data.POZISYON = stored.POZISYON;
    l.data.CARIREFNO = stored.CARIREFNO;
    l.data.GIRISCARI = stored.GIRISCARI;
    l.data.TAHTARIHI = stored.TAHTARIHI;
    l.data.TAHTUTARI = stored.TAHTUTARI;
    l.data.TAHBANKA = stored.TAHBANKA;
    // A family without bank columns has nowhere to store these four, so typed values are dropped
    // at once.
    if (!tables(doc_.family).hasBankColumns)
        l.data.BANKA = l.data.SUBE = l.data.BANKHESNO = l.data.KESIDEYERI = QString();
    dirty_ = true;
}

bool BordereauEditor::keepingTotal(const std::function<void()>& change)
{
    // The copy is taken before the change runs, so an overflow anywhere in it, even after several
    // appended lines, takes back the whole change and the dirty flag with it.
    const Bordereau before = doc_;
    const bool wasDirty = dirty_;
    bool took = true;
    try {
        change();
        // The sum is not used; it is built here only so that an overflow surfaces while the change
        // can still be undone.
        total();
    } catch (const std::overflow_error&) {
        // What the change had to tell stays told before the refusal, as it arose first.
        doc_ = before;
        dirty_ = wasDirty;
        tell(core::amountOverflowMessage(QStringLiteral("Tutar")), QStringLiteral("DİKKAT"));
        took = false;
    }
    recalc();
    return took;
}

bool BordereauEditor::pick(const QList<int>& instruments)
{
    if (instruments.isEmpty())
        return false;
    // Checked before anything is added, so one instrument already on the bordereau refuses the
    // whole selection.
    for (const BordereauLine& l : doc_.lines)
        if (l.data.REFNO > 0 && instruments.contains(l.data.REFNO)) {
            tell(texts(doc_.family).alreadyPicked, Dikkat);
            return false;
        }
    PortfolioStore store(tr_, doc_.family);
    return keepingTotal([&] {
        for (int refNo : instruments) {
            const std::optional<Instrument> i = store.load(refNo);
            if (!i)
                continue;
            BordereauLine l;
            l.data = *i;
            l.moved = PortfolioStore::moved(store.movementCount(refNo), i->POZISYON);
            // Marks the line as not yet stored on this bordereau, which removeLine and lineStored
            // both depend on.
            l.loaded = false;
            doc_.lines.append(l);
        }
        dirty_ = true;
    });
}

bool BordereauEditor::removeLine(int row)
{
    if (row < 0 || row >= doc_.lines.size())
        return false;
    const BordereauLine l = doc_.lines[row];
    const Texts& t = texts(doc_.family);
    if (l.data.REFNO <= 0) {
        doc_.lines.removeAt(row);
    } else if (doc_.lines.size() == 1) {
        // This test comes before the one on loaded, so a picked line is refused as well when it is
        // the only one; a typed line without a key may still go.
        tell(t.onlyLine, Dikkat);
        return false;
    } else if (!l.loaded) {
        // Picked since loading: nothing of it is stored on this bordereau yet.
        doc_.lines.removeAt(row);
    } else {
        PortfolioStore store(tr_, doc_.family);
        const std::optional<Instrument> i = store.load(l.data.REFNO);
        // A stored line may go only while this bordereau is the instrument's last movement;
        // otherwise reverting it would pull out a step that later ones build on.
        if (!i || recordsOperation(i->POZISYON) ||
            !store.isLastMovement(l.data.REFNO, doc_.header.REFNO)) {
            tell(t.lineMoved, Dikkat);
            return false;
        }
        // Reverted by the next save, in the same unit of work that rewrites the bordereau.
        doc_.removedInstruments.append(l.data.REFNO);
        doc_.lines.removeAt(row);
    }
    dirty_ = true;
    recalc();
    return true;
}

bool BordereauEditor::canSequence(int row) const
{
    if (doc_.kind != 1 && doc_.kind != 5)
        return false;
    // The row bounds are tested first, since the later conditions index the list.
    if (doc_.lines.isEmpty() || row < 0 || row >= doc_.lines.size() ||
        !doc_.lines[row].data.VADTARIHI.isValid() || doc_.lines[row].data.TUTAR.isZero() ||
        doc_.lines[row].data.NUMBER.trimmed().isEmpty()) {
        tell(texts(doc_.family).sequentialNeedsLine, Dikkat);
        return false;
    }
    return true;
}

void BordereauEditor::appendFollowing(const Instrument& previous, const QDate& due)
{
    Instrument next;
    next.VADTARIHI = due;
    // A number that cannot be raised leaves the new line without one, and the lines after it in a
    // series then stay without one too, as they count on from it. The new line gets no key or
    // position from the previous one.
    const std::optional<QString> number = incrementDigits(previous.NUMBER);
    if (!number)
        tell(texts(doc_.family).numberNotIncremental, Dikkat);
    next.NUMBER = number.value_or(QString());
    next.TUTAR = previous.TUTAR;
    next.BANKA = previous.BANKA;
    next.SUBE = previous.SUBE;
    next.BANKHESNO = previous.BANKHESNO;
    next.KESIDEYERI = previous.KESIDEYERI;
    next.TYPE = previous.TYPE;
    next.ASILBORCLU = previous.ASILBORCLU;
    BordereauLine l;
    l.data = next;
    doc_.lines.append(l);
    dirty_ = true;
}

bool BordereauEditor::sequential(int row)
{
    if (!canSequence(row))
        return false;
    // A copy, because appending may move the list's storage while the values are still being read.
    const Instrument base = doc_.lines[row].data;
    return keepingTotal([&] { appendFollowing(base, base.VADTARIHI.addMonths(1)); });
}

QString seriesCountTooLargeMessage()
{
    return QStringLiteral("BİR SERİDE EN FAZLA %1 SENET OLUŞTURULABİLİR")
        .arg(BordereauEditor::maxSeriesCount);
}

int BordereauEditor::addSeries(int row, int count, SeriesSpacing spacing, int days)
{
    if (count <= 0 || row < 0 || row >= doc_.lines.size())
        return 0;
    if (count > maxSeriesCount) {
        tell(seriesCountTooLargeMessage(), Dikkat);
        return 0;
    }
    const QDate baseDue = doc_.lines[row].data.VADTARIHI;
    Instrument previous = doc_.lines[row].data;
    const bool took = keepingTotal([&] {
        // Monthly dues count from the first due date, not from the previous line: 31 January gives
        // 28 February (in a common year) and then 31 March, where chaining would stay on the 28th.
        // Spacing by days does chain: 1 March with 30 days gives 31 March, then 30 April.
        for (int i = 1; i <= count; ++i) {
            // QDate::addMonths keeps the day, or takes the month's last day when it has no
            // such day.
            const QDate due = spacing == SeriesSpacing::SameDayEachMonth
                                  ? baseDue.addMonths(i)
                                  : previous.VADTARIHI.addDays(days);
            appendFollowing(previous, due);
            previous = doc_.lines.last().data;
        }
    });
    // An overflow takes back the whole series, so the result is either the full count or 0.
    return took ? count : 0;
}

db::Decimal BordereauEditor::total() const
{
    db::Decimal sum;
    for (const BordereauLine& l : doc_.lines)
        sum += l.data.TUTAR;
    return sum;
}

QDate BordereauEditor::averageDate() const
{
    return doc_.header.TARIH.isValid() ? doc_.header.TARIH.addDays(averageDays_) : QDate();
}

void BordereauEditor::recalc()
{
    QList<QPair<QDate, db::Decimal>> rows;
    // Lines without a due date are left out of the average, though total() counts their amounts.
    for (const BordereauLine& l : doc_.lines)
        if (l.data.VADTARIHI.isValid())
            rows.append({l.data.VADTARIHI, l.data.TUTAR});
    if (const std::optional<int> days = averageDueDays(rows, doc_.header.TARIH))
        averageDays_ = *days;
}

bool BordereauEditor::lineStored(int row) const
{
    // The row must exist. Lines typed or picked since loading give false, so remove() refuses a
    // document that still holds any.
    const BordereauLine& l = doc_.lines[row];
    if (!l.loaded || l.data.REFNO <= 0)
        return false;
    PortfolioStore store(tr_, doc_.family);
    const std::optional<Instrument> i = store.load(l.data.REFNO);
    return i && !recordsOperation(i->POZISYON) &&
           store.isLastMovement(l.data.REFNO, doc_.header.REFNO);
}

bool BordereauEditor::save()
{
    if (!guard_.allowSave(saved(), told_))
        return false;
    if (doc_.header.CARIREFNO <= 0) {
        tell(bordereauNoAccountMessage(), Dikkat);
        return false;
    }
    if (!dirty_)
        return false;
    int refNo = 0;
    // A refusal is caught inside the unit of work so that its text reaches told_; refNo comes out
    // through the capture and is used only after success.
    if (!core::runSave(
            [&] {
                try {
                    refNo = BordereauPosting(tr_, doc_.family).save(doc_);
                } catch (const core::RefusalError& r) {
                    told_.append(r.refusal());
                    return false;
                }
                return true;
            },
            core::DoneMessage::Skip))
        return false;
    guard_.disarm();
    try {
        // The lines are read again to take the keys and states the save gave them. The done
        // message was skipped above and follows this reading, so it also appears when the reading
        // fails.
        reloadAfterSave(refNo);
    } catch (const db::DbError&) {
        // Saved; the lines stay as they were typed until the next reading.
        doc_.header.REFNO = refNo;
        dirty_ = false;
    }
    core::showSaveDone();
    return true;
}

bool BordereauEditor::remove()
{
    if (!core::deleteAllowed(saved(), told_))
        return false;
    if (!core::runDelete([&] {
            try {
                // Every line is checked before the posting is touched, so one moved line stops the
                // whole deletion.
                for (int row = 0; row < doc_.lines.size(); ++row)
                    if (!lineStored(row)) {
                        tell(texts(doc_.family).deleteMoved, QStringLiteral("Dikkat"));
                        return false;
                    }
                BordereauPosting(tr_, doc_.family).remove(doc_.header.REFNO, doc_.header.loaded);
            } catch (const core::RefusalError& r) {
                told_.append(r.refusal());
                return false;
            }
            return true;
        }))
        return false;
    newDocument(core::Clock::today());
    return true;
}

} // namespace finance
