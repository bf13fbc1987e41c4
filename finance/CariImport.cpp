/*
 * Turns an import file into new accounts with opening balances. parse() splits the text into rows
 * and gathers the errors by line without touching the database; run() takes rows, checks the
 * rights, and saves an account and up to two opening ledger rows for each. Both use textFields()
 * for the columns and rowProblem() for the limits, so a row is judged by the same rules twice.
 * parse() goes on past a bad line, while run() stops at the first one before its commit.
 */
#include "finance/CariImport.h"

#include "core/PostingRights.h"
#include "core/TurkishText.h"
#include "db/Transaction.h"
#include "finance/CariParams.h"
#include "finance/CariStore.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"

#include <algorithm>

namespace finance {

namespace {

const QString ImportNote = QStringLiteral("Dış Veri Alımı");

// The type of a row: the one named alike (Turkish case ignored), else "MÜŞTERİ", else the
// first type; 0 when there is no type at all.
class TypeChooser
{
public:
    // The types are read once for the whole run. Names that become equal after trimming and
    // upper-casing share one entry, and the last one read wins. The fallback is the type with the
    // lowest key, whatever order they are read in.
    explicit TypeChooser(db::Transaction& tr)
    {
        for (const CariType& t : CariParams::types(tr)) {
            byName_.insert(core::TrUpperCase(t.TIPI.trimmed()), t.REFNO);
            if (first_ == 0 || t.REFNO < first_)
                first_ = t.REFNO;
        }
    }
    int choose(const QString& name) const
    {
        const int named = byName_.value(core::TrUpperCase(name.trimmed()), 0);
        if (named != 0)
            return named;
        const int customer = byName_.value(QStringLiteral("MÜŞTERİ"), 0);
        return customer != 0 ? customer : first_;
    }

private:
    QHash<QString, int> byName_;
    int first_ = 0;
};

// TIPI and the filled amount must name the same side: "B" goes with BORC and "A" with ALACAK. The
// other amount is left at its default.
void postBalance(LedgerWriter& writer, int account, const QDate& date, bool debit,
                 const db::Decimal& amount)
{
    LedgerRow r;
    r.CARIREFNO = account;
    r.TIPI = debit ? QStringLiteral("B") : QStringLiteral("A");
    r.EVRAKTIPI = LedgerKind::AcilisFisi;
    r.EVRAKTARIHI = date;
    (debit ? r.BORC : r.ALACAK) = amount;
    r.ACK = ImportNote;
    r.EVRAKREFNO = -2;
    writer.insert(r);
}

} // namespace

// A balance that is absent or 0 does not count, the same test run() uses before posting, so the
// opening-slip right is asked for exactly when a ledger row would be written.
bool CariImportRow::hasBalance() const
{
    return (BBAKIYE && BBAKIYE->sign() > 0) || (ABAKIYE && ABAKIYE->sign() > 0);
}

namespace cariimport {

const QVector<TextField>& textFields()
{
    // The order is the column order of the file, since parse() fills the members by position. The
    // two balances follow at positions 14 and 15, so adding or removing an entry here means
    // changing that offset too.
    static const QVector<TextField> fields{
        {"UNVANI", 50, &CariImportRow::UNVANI}, {"YETKILI", 50, &CariImportRow::YETKILI},
        {"TIPI", 30, &CariImportRow::TIPI},     {"ADRES", 50, &CariImportRow::ADRES},
        {"ILCE", 25, &CariImportRow::ILCE},     {"IL", 25, &CariImportRow::IL},
        {"TEL", 11, &CariImportRow::TEL},       {"TEL2", 11, &CariImportRow::TEL2},
        {"FAX", 11, &CariImportRow::FAX},       {"GSM", 11, &CariImportRow::GSM},
        {"EMAIL", 30, &CariImportRow::EMAIL},   {"VDAIRESI", 30, &CariImportRow::VDAIRESI},
        {"VNO", 11, &CariImportRow::VNO},       {"NOTLAR", 50, &CariImportRow::NOTLAR},
    };
    return fields;
}

std::optional<QString> rowProblem(const CariImportRow& row)
{
    for (const TextField& f : textFields()) {
        // A text of exactly the width passes: 50 characters fit UNVANI, 51 are refused.
        if ((row.*f.member).size() > f.width)
            return QStringLiteral("%1 en çok %2 karakter olabilir")
                .arg(QLatin1String(f.name))
                .arg(f.width);
    }
    // A balance is the amount owed on its side: a negative one would stand for the other side
    // or a typing error, and either guess could post a wrong opening; the line is refused.
    const std::pair<const char*, const std::optional<db::Decimal>*> balances[] = {
        {"BBAKIYE", &row.BBAKIYE}, {"ABAKIYE", &row.ABAKIYE}};
    for (const auto& [name, balance] : balances) {
        if (*balance && balance->value().sign() < 0)
            return QStringLiteral("%1 eksi olamaz (%2)")
                .arg(QLatin1String(name), balance->value().toCText());
    }
    return std::nullopt;
}

ParsedFile parse(const QByteArray& bytes)
{
    const core::ImportTable table =
        core::splitImportText(core::decodeImportFile(bytes), FieldCount);
    ParsedFile parsed;
    parsed.errors = table.errors;
    for (const core::ImportLine& line : table.lines) {
        CariImportRow row;
        row.line = line.number;
        const QVector<TextField>& texts = textFields();
        for (int i = 0; i < texts.size(); ++i)
            row.*texts.at(i).member = line.fields.at(i);
        // At this point the balances are still unset, so this call judges the texts only. The
        // second call below judges the balances once they are read, and a text problem is
        // therefore reported ahead of an amount problem.
        std::optional<QString> problem = rowProblem(row);
        const char* names[] = {"BBAKIYE", "ABAKIYE"};
        std::optional<db::Decimal>* amounts[] = {&row.BBAKIYE, &row.ABAKIYE};
        // Stops at the first unreadable amount, as one problem is reported per line. An amount
        // that is neither invalid nor a number leaves its balance unset.
        for (int a = 0; a < 2 && !problem; ++a) {
            const QString& text = line.fields.at(14 + a);
            const core::ImportAmount amount = core::readImportAmount(text);
            if (amount.state == core::AmountState::Invalid)
                problem = QStringLiteral("%1 \"%2\" tutar olarak okunamıyor")
                              .arg(QLatin1String(names[a]), text);
            else if (amount.state == core::AmountState::Number)
                *amounts[a] = amount.value;
        }
        if (!problem)
            problem = rowProblem(row);
        if (problem)
            parsed.errors.append({line.number, *problem});
        else
            parsed.rows.append(row);
    }
    return parsed;
}

QStringList rightsNeeded(const QVector<CariImportRow>& rows)
{
    QStringList ids{QStringLiteral("CariTanitFrm")};
    // The opening balances are opening-slip rows: only a user who may enter opening slips
    // posts them.
    if (std::any_of(rows.begin(), rows.end(),
                    [](const CariImportRow& r) { return r.hasBalance(); }))
        ids << QStringLiteral("THesAcilisFrm");
    return ids;
}

Outcome run(db::Transaction& tr, const QVector<CariImportRow>& rows, const QDate& date)
{
    core::requireRights(rightsNeeded(rows));
    db::TransactionScope scope(tr);
    const TypeChooser types(tr);
    LedgerWriter ledger(tr);
    Outcome outcome;
    for (const CariImportRow& typed : rows) {
        // Trimmed before the check, so the widths are measured on the text that is stored. The
        // check is repeated because the rows come from the caller and need not be as parse() left
        // them.
        const CariImportRow row = core::withTrimmedTexts(typed, textFields());
        if (const std::optional<QString> problem = rowProblem(row))
            throw core::ImportError(row.line, *problem);
        CariCard card;
        card.TIPREFNO = types.choose(row.TIPI);
        card.UNVANI = row.UNVANI;
        card.YETKILI = row.YETKILI;
        card.ADRES = row.ADRES;
        card.ILCE = row.ILCE;
        card.IL = row.IL;
        card.TEL1 = row.TEL;
        card.TEL2 = row.TEL2;
        card.FAX = row.FAX;
        card.GSM = row.GSM;
        card.EMAIL = row.EMAIL;
        card.VERDAIRESI = row.VDAIRESI;
        card.VERGINO = row.VNO;
        card.ACK = row.NOTLAR;
        // The returned key is needed by the balance rows below, so the account has to be saved
        // first.
        const int account = CariStore::save(tr, card, std::nullopt);
        ++outcome.accounts;
        // The two sides are posted separately and not netted: BBAKIYE 100 with ABAKIYE 30 gives a
        // debit row of 100 and a credit row of 30, counted as two ledger rows.
        if (row.BBAKIYE && row.BBAKIYE->sign() > 0) {
            postBalance(ledger, account, date, true, *row.BBAKIYE);
            ++outcome.ledgerRows;
        }
        if (row.ABAKIYE && row.ABAKIYE->sign() > 0) {
            postBalance(ledger, account, date, false, *row.ABAKIYE);
            ++outcome.ledgerRows;
        }
    }
    scope.commit();
    return outcome;
}

} // namespace cariimport

} // namespace finance
