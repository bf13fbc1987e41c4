/*
 * Reads, checks, writes and deletes account cards in CARI together with their invoice address in
 * CARIEK. A loaded card carries a state of both stored rows, and a save or delete hands that state
 * back to be compared with what is stored now, before anything is changed. Both writes ask the
 * right first, then work inside one transaction scope that is committed as the last database step.
 * The caller's card changes after that commit, so a save that throws leaves it as it was.
 */
#include "finance/CariStore.h"

#include "core/PostingRights.h"
#include "core/ReferenceMap.h"
#include "core/TurkishText.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace finance {

namespace {

// Shared by the state's select, load() and the insert. The insert lists its values by hand in this
// same order, so a column added here also needs a place there, in cardParams(), in the update and
// in load().
const QString CardColumns =
    QStringLiteral("REFNO, TIPREFNO, UNVANI, YETKILI, ADRES, ILCE, IL, TEL1, TEL2, FAX, GSM, "
                   "EMAIL, VERDAIRESI, VERGINO, ACK, GRUPREFNO, CPARABR");

// Stores "none chosen" as NULL. A GRUPREFNO of 0 goes in as NULL, and load() turns it back into 0
// because toInt() of a null value is 0.
QVariant nullIfZero(int v)
{
    return v == 0 ? QVariant() : QVariant(v);
}

// Cuts the text to the width given for its column: an ADRES of 60 characters is stored as its
// first 50. The cut is silent, and the caller's card keeps the long text until it is loaded again.
QVariant nullIfEmpty(const QString& s, int width)
{
    return s.isEmpty() ? QVariant() : QVariant(s.left(width));
}

// Leaves REFNO out, since a new card has no key yet; save() adds it in both branches before the
// map is used.
QVariantMap cardParams(const CariCard& c)
{
    return {
        {"TIPREFNO", nullIfZero(c.TIPREFNO)},    {"UNVANI", nullIfEmpty(c.UNVANI, 50)},
        {"YETKILI", nullIfEmpty(c.YETKILI, 50)}, {"ADRES", nullIfEmpty(c.ADRES, 50)},
        {"ILCE", nullIfEmpty(c.ILCE, 25)},       {"IL", nullIfEmpty(c.IL, 25)},
        {"TEL1", nullIfEmpty(c.TEL1, 11)},       {"TEL2", nullIfEmpty(c.TEL2, 11)},
        {"FAX", nullIfEmpty(c.FAX, 11)},         {"GSM", nullIfEmpty(c.GSM, 11)},
        {"EMAIL", nullIfEmpty(c.EMAIL, 30)},     {"VERDAIRESI", nullIfEmpty(c.VERDAIRESI, 30)},
        {"VERGINO", nullIfEmpty(c.VERGINO, 11)}, {"ACK", nullIfEmpty(c.ACK, 50)},
        {"GRUPREFNO", nullIfZero(c.GRUPREFNO)},  {"CPARABR", nullIfZero(c.CPARABR)},
    };
}

// What a save or delete of a card compares: the columns the card window writes and its invoice
// address.
const core::StoredShape& cardShape()
{
    // The second select makes the address part of the comparison, so a change to CARIEK alone also
    // refuses a save or delete of the card. Both selects take the card's key as :R.
    static const core::StoredShape shape{
        QStringLiteral("CARI"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("select ") + CardColumns + QStringLiteral(" from CARI where REFNO = :R"),
          {}},
         {QStringLiteral("select UNVAN, ADRES, ILCE, IL, VERDAIRESI, VERGINO, FATADRES from CARIEK "
                         "where CARIREFNO = :R"),
          {}}}};
    return shape;
}

// "<title> CARİ KARTI": how a refusal names the card.
QString cardName(db::Transaction& tr, int refNo)
{
    // A missing row, a NULL title and a title of spaces all end as an empty string here, and the
    // name then falls back to the plain "CARİ KARTI".
    const QString title =
        db::Query::scalar(tr, QStringLiteral("select UNVANI from CARI where REFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toString()
            .trimmed();
    return title.isEmpty() ? QStringLiteral("CARİ KARTI") : title + QStringLiteral(" CARİ KARTI");
}

// Used by load() and at the end of save(), so that both leave a state read through the same shape,
// which the next save or delete can compare.
core::StoredState cardState(db::Transaction& tr, int refNo)
{
    return core::StoredState::read(tr, cardShape(), refNo, cardName(tr, refNo));
}

} // namespace

namespace CariStore {

std::optional<CariCard> load(db::Transaction& tr, int refNo)
{
    // Read first: a change committed while the card is read makes its save refuse.
    core::StoredState state = cardState(tr, refNo);
    db::Query q(tr, QStringLiteral("select ") + CardColumns +
                        QStringLiteral(" from CARI where REFNO = :REFNO"));
    q.bind("REFNO", refNo);
    q.exec();
    // Without a card there is nothing to hand out, and the state read above is dropped.
    if (!q.next())
        return std::nullopt;
    CariCard c;
    c.REFNO = q.value("REFNO").toInt();
    // A NULL type, group or currency reads as 0, the value cardParams() writes back as NULL, so
    // loading and saving an untouched card keeps these columns NULL.
    c.TIPREFNO = q.value("TIPREFNO").toInt();
    c.UNVANI = q.value("UNVANI").toString();
    c.YETKILI = q.value("YETKILI").toString();
    c.ADRES = q.value("ADRES").toString();
    c.ILCE = q.value("ILCE").toString();
    c.IL = q.value("IL").toString();
    c.TEL1 = q.value("TEL1").toString();
    c.TEL2 = q.value("TEL2").toString();
    c.FAX = q.value("FAX").toString();
    c.GSM = q.value("GSM").toString();
    c.EMAIL = q.value("EMAIL").toString();
    c.VERDAIRESI = q.value("VERDAIRESI").toString();
    c.VERGINO = q.value("VERGINO").toString();
    c.ACK = q.value("ACK").toString();
    c.GRUPREFNO = q.value("GRUPREFNO").toInt();
    c.CPARABR = q.value("CPARABR").toInt();
    c.loaded = std::move(state);
    return c;
}

// Reads the same CARIEK columns that cardShape() compares. An account without such a row gives
// nullopt, which differs from a row whose fields are all empty.
std::optional<CariInvoiceAddress> loadInvoiceAddress(db::Transaction& tr, int cariRefNo)
{
    db::Query q(tr, QStringLiteral("select UNVAN, ADRES, ILCE, IL, VERDAIRESI, VERGINO, FATADRES "
                                   "from CARIEK where CARIREFNO = :REFNO"));
    q.bind("REFNO", cariRefNo);
    q.exec();
    if (!q.next())
        return std::nullopt;
    CariInvoiceAddress a;
    a.UNVAN = q.value("UNVAN").toString();
    a.ADRES = q.value("ADRES").toString();
    a.ILCE = q.value("ILCE").toString();
    a.IL = q.value("IL").toString();
    a.VERDAIRESI = q.value("VERDAIRESI").toString();
    a.VERGINO = q.value("VERGINO").toString();
    a.FATADRES = static_cast<qint16>(q.value("FATADRES").toInt());
    return a;
}

// The type is tested before the title, so a card lacking both is refused for its type. A title
// made of spaces counts as missing.
std::optional<core::Refusal> saveRefusal(int typeRefNo, const QString& title)
{
    if (typeRefNo <= 0)
        return core::Refusal{QStringLiteral("CARİ TİPİ SEÇİLMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    if (title.trimmed().isEmpty())
        return core::Refusal{QStringLiteral("CARİ ÜNVANI GİRİLMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    return std::nullopt;
}

int save(db::Transaction& tr, CariCard& card, const std::optional<CariInvoiceAddress>& address)
{
    core::requireRight(QStringLiteral("CariTanitFrm"));
    // Tested before the scope opens and before a key is drawn, so an incomplete card costs no
    // database work.
    if (const auto refused = saveRefusal(card.TIPREFNO, card.UNVANI))
        throw core::RefusalError(*refused);
    db::TransactionScope scope(tr);
    QVariantMap p = cardParams(card);
    // The new key stays in this local until the commit: if a later step throws, card.REFNO is
    // still 0 and a retry is again treated as a new card.
    int refNo = card.REFNO;
    if (refNo == 0) {
        refNo = static_cast<int>(db::nextKey(tr, QStringLiteral("CARI")));
        p.insert("REFNO", refNo);
        db::Query::run(tr,
                       QStringLiteral("insert into CARI (") + CardColumns +
                           QStringLiteral(") values (:REFNO, :TIPREFNO, :UNVANI, :YETKILI, :ADRES, "
                                          ":ILCE, :IL, :TEL1, :TEL2, :FAX, :GSM, :EMAIL, "
                                          ":VERDAIRESI, :VERGINO, :ACK, :GRUPREFNO, :CPARABR)"),
                       p);
    } else {
        // Must come before the update, which would otherwise change the very row being compared.
        // The name for the refusal comes from the stored title, not from the one the clerk has
        // just typed.
        core::requireUnchanged(tr, cardShape(), refNo, card.loaded, cardName(tr, refNo));
        p.insert("REFNO", refNo);
        db::Query::run(
            tr,
            QStringLiteral("update CARI set TIPREFNO = :TIPREFNO, UNVANI = :UNVANI, "
                           "YETKILI = :YETKILI, ADRES = :ADRES, ILCE = :ILCE, IL = :IL, "
                           "TEL1 = :TEL1, TEL2 = :TEL2, FAX = :FAX, GSM = :GSM, "
                           "EMAIL = :EMAIL, VERDAIRESI = :VERDAIRESI, VERGINO = :VERGINO, "
                           "ACK = :ACK, GRUPREFNO = :GRUPREFNO, CPARABR = :CPARABR "
                           "where REFNO = :REFNO"),
            p);
    }
    // No address given means "leave it alone": an existing CARIEK row is neither cleared nor
    // deleted.
    if (address) {
        const CariInvoiceAddress& a = *address;
        // Matching on CARIREFNO keeps one address per account, whether or not a row exists
        // already. The widths differ from the card's: a title may take 150 characters here but 50
        // in CARI.
        db::Query::run(
            tr,
            QStringLiteral("update or insert into CARIEK (CARIREFNO, UNVAN, ADRES, ILCE, "
                           "IL, VERDAIRESI, VERGINO, FATADRES) values (:CARIREFNO, "
                           ":UNVAN, :ADRES, :ILCE, :IL, :VERDAIRESI, :VERGINO, :FATADRES) "
                           "matching (CARIREFNO)"),
            {{"CARIREFNO", refNo},
             {"UNVAN", nullIfEmpty(a.UNVAN, 150)},
             {"ADRES", nullIfEmpty(a.ADRES, 200)},
             {"ILCE", nullIfEmpty(a.ILCE, 50)},
             {"IL", nullIfEmpty(a.IL, 50)},
             {"VERDAIRESI", nullIfEmpty(a.VERDAIRESI, 30)},
             {"VERGINO", nullIfEmpty(a.VERGINO, 20)},
             {"FATADRES", a.FATADRES}});
    }
    // Read after both writes, so it holds the shortened texts and NULLs as stored rather than what
    // the card has in memory. A state taken earlier would make the next save of this card look
    // like another clerk's change.
    core::StoredState written = cardState(tr, refNo);
    scope.commit();
    // From here on the card counts as stored: its next save takes the update branch and compares
    // with this state.
    card.REFNO = refNo;
    card.loaded = std::move(written);
    return refNo;
}

// Asks for one row at most, since a single ledger row settles the question; a null result means
// there is none.
bool hasLedgerRows(db::Transaction& tr, int refNo)
{
    return !db::Query::scalar(tr,
                              QStringLiteral("select first 1 REFNO from CARIHAREKET "
                                             "where CARIREFNO = :REFNO"),
                              {{"REFNO", refNo}})
                .isNull();
}

std::optional<core::Refusal> deleteRefusal(db::Transaction& tr, int refNo)
{
    if (hasLedgerRows(tr, refNo))
        return core::Refusal{
            QStringLiteral("BU CARİ HAREKET GÖRMÜŞ, HAREKETLER SİLİNMEDEN SİLİNEMEZ"),
            QStringLiteral("DİKKAT")};
    return std::nullopt;
}

// The order matters: right, unchanged state, ledger rows, other uses, then the delete. All tests
// on stored data run in the same scope as the delete itself.
void remove(db::Transaction& tr, int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("CariTanitFrm"));
    db::TransactionScope scope(tr);
    core::requireUnchanged(tr, cardShape(), refNo, loaded, cardName(tr, refNo));
    // Comes before the general in-use test, so an account with ledger rows is refused with the
    // message about its movements.
    if (const auto refused = deleteRefusal(tr, refNo))
        throw core::RefusalError(*refused);
    // A stored document keeps the account it was written with.
    if (const auto refusal =
            core::inUseRefusal(tr, QStringLiteral("CARI"), refNo, QStringLiteral("CARİ")))
        throw core::RefusalError(*refusal);
    core::deleteReferencedRow(tr, QStringLiteral("CARI"), refNo, QStringLiteral("CARİ"));
    scope.commit();
}

// Compares in the program rather than in SQL, so both sides go through the same Turkish
// upper-casing and trimming. It walks through the titles until one matches, so a title not in use
// costs a read of the whole table.
bool titleExists(db::Transaction& tr, const QString& title)
{
    const QString wanted = core::TrUpperCase(title.trimmed());
    db::Query q(tr, QStringLiteral("select UNVANI from CARI"));
    q.exec();
    while (q.next()) {
        if (core::TrUpperCase(q.value(0).toString().trimmed()) == wanted)
            return true;
    }
    return false;
}

QList<CariListRow> list(db::Transaction& tr)
{
    // The left join keeps accounts whose type is empty or no longer exists; their TIPI is then an
    // empty string. REFNO as second sort key gives accounts with equal titles a fixed order.
    db::Query q(tr, QStringLiteral("select C.REFNO, C.UNVANI, T.TIPI, C.TEL1, C.TEL2, C.YETKILI, "
                                   "C.FAX, C.GSM, C.EMAIL from CARI C "
                                   "left join CRTIP T on T.REFNO = C.TIPREFNO "
                                   "order by C.UNVANI, C.REFNO"));
    q.exec();
    QList<CariListRow> rows;
    while (q.next()) {
        CariListRow r;
        r.REFNO = q.value("REFNO").toInt();
        r.UNVANI = q.value("UNVANI").toString();
        r.TIPI = q.value("TIPI").toString();
        r.TEL1 = q.value("TEL1").toString();
        r.TEL2 = q.value("TEL2").toString();
        r.YETKILI = q.value("YETKILI").toString();
        r.FAX = q.value("FAX").toString();
        r.GSM = q.value("GSM").toString();
        r.EMAIL = q.value("EMAIL").toString();
        rows.append(r);
    }
    return rows;
}

// value(0) on an empty result gives an empty map, so an unknown key needs no test of its own.
QVariantMap contactFields(db::Transaction& tr, int refNo)
{
    return db::Query::rows(
               tr,
               QStringLiteral("select UNVANI, YETKILI, ADRES, ILCE, IL, TEL1, TEL2, FAX, "
                              "GSM, EMAIL, VERDAIRESI, VERGINO from CARI where REFNO = :R"),
               {{QStringLiteral("R"), refNo}})
        .value(0);
}

} // namespace CariStore

} // namespace finance
