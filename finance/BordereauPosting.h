#pragma once
// A cheque or note bordereau as the window holds it, and its stored form: reading, numbering,
// finding by number, the list of one kind, saving and deleting. Save and delete are each one
// unit of work on the given transaction: everything is written and committed retaining, or on
// any error or refusal everything is rolled back retaining and the error is thrown on.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "finance/LedgerWriter.h"
#include "finance/PortfolioStore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace finance {

struct BordereauHeader
{
    int REFNO = 0; // 0 until saved
    QDate TARIH;
    QString EVRAKSERI;
    QVariant EVRAKNO; // NUMERIC(18,1); invalid = empty
    int CARIREFNO = 0;
    // What was read of the stored bordereau when it was loaded or last saved: its save and
    // delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// One line: the instrument's data as typed or read, its key once it exists, whether it is
// moved (HAREKET) and whether it was read with the stored bordereau (loaded) rather than
// added since.
struct BordereauLine
{
    Instrument data; // REFNO is CEKREFNO / SENETREFNO, 0 for a typed line not saved yet
    bool moved = false;
    bool loaded = false;
};

struct Bordereau
{
    portfolio::Family family = portfolio::Family::Cheque;
    int kind = 1;
    BordereauHeader header;
    QVector<BordereauLine> lines;
    // Instruments of loaded lines the clerk removed; reverted by the next save.
    QList<int> removedInstruments;
};

// One row of the bordereau list.
struct BordereauListRow
{
    int REFNO = 0;
    QDate TARIH;
    QString EVRAKSERI;
    QVariant EVRAKNO;
    int CARIREFNO = 0;
    QString UNVANI;
    db::Decimal total; // sum of the TUTAR of its instruments
};

class BordereauPosting
{
public:
    BordereauPosting(db::Transaction& tr, portfolio::Family family);
    ~BordereauPosting();
    BordereauPosting(const BordereauPosting&) = delete;
    BordereauPosting& operator=(const BordereauPosting&) = delete;

    // The number proposed for a new bordereau of the kind in the series (1 for the first).
    qint64 nextNumber(int kind, const QString& series);
    // The key of the bordereau of this kind, series (empty = null) and number, if any.
    std::optional<int> findByNumber(int kind, const QString& series, double number);
    // The stored bordereau with one line per movement row whose instrument exists, in the
    // order they were written; nullopt when there is none.
    std::optional<Bordereau> load(int refNo);
    // The bordereaux of the kind dated between the dates, by date, with their totals.
    QList<BordereauListRow> list(int kind, const QDate& from, const QDate& to);

    // Writes the bordereau; returns its key. Instruments are created or updated as the kind
    // says; a picked instrument is updated only while it still meets the kind's condition
    // (with the account), a loaded unmoved one only while this bordereau is still its only
    // movement; otherwise core::RefusalError, as for what bordereauRefusal refuses. Removed
    // lines are reverted first. Then the movement and ledger rows are rewritten.
    // A stored bordereau is saved only over what header.loaded read (core::requireUnchanged).
    int save(const Bordereau& b);
    // The state the last save() wrote, read inside its unit of work.
    const core::StoredState& savedState() const { return saved_; }
    // What a save or delete compares: the header, its movement rows (keys included) and their
    // instruments; and the bordereau read now by it, named "<series>-<number> NOLU BORDRO".
    core::StoredShape storedShape() const;
    core::StoredState storedState(int refNo);
    QString storedName(int refNo);
    // Reverts every instrument of the stored bordereau and deletes it (movement and ledger
    // rows go with the header). Refused when the bordereau is not the last movement of one of
    // them or one records an operation.
    void remove(int refNo, const core::StoredState& loaded = {});

    // The ledger row one line posts (key, series and number from the header).
    static LedgerRow ledgerRow(portfolio::Family family, int kind, const BordereauHeader& h,
                               const Instrument& line);
    // The ledger text of a line: cheque "dd.MM.yyyy-BANKA-CEKNO", note "S/dd.MM.yyyy-SENETNO".
    static QString ledgerText(portfolio::Family family, const Instrument& line);

private:
    int writeHeader(const Bordereau& b);
    int insertInstrument(const Bordereau& b, const Instrument& i);
    void updatePicked(const Bordereau& b, const Instrument& i);
    void updateLoaded(const Bordereau& b, int bordereauRefNo, const Instrument& i);
    QString instrumentAssignments() const;
    QVariantMap instrumentParams(const Bordereau& b, const Instrument& i) const;
    [[noreturn]] void refuseTaken(const Instrument& i) const;
    // The instrument each stored ledger row of the bordereau stands for, by the row's key.
    QHash<int, int> instrumentsOfLedgerRows(int refNo, int kind);
    // Refuses a bordereau dated before the last earlier movement of one of its instruments, or
    // (stored) after the first later movement or the operation that closes its history.
    void refuseOutOfDateOrder(const Bordereau& b);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
    core::StoredState saved_;
    portfolio::Family family_;
    // The instrument statements of one save, prepared on their first line.
    std::unique_ptr<db::Query> insert_;
    std::unique_ptr<db::Query> updatePicked_;
    std::unique_ptr<db::Query> updateLoaded_;
};

// The refusal of a save whose bordereau another clerk deleted meanwhile.
QString bordereauGoneMessage();
// The refusal of a bordereau saved without its account: "Cari Seçmeden Kayıt Yapılamaz!".
QString bordereauNoAccountMessage();
// What a bordereau is refused for before anything is read: no date, no account, a line of a
// negative amount; nullopt when it may be written.
std::optional<core::Refusal> bordereauRefusal(portfolio::Family family, const Bordereau& b);
// A line the bordereau writes (a kind that types its instruments) without its due date; save()
// asks it once a carried bordereau is ruled out.
std::optional<core::Refusal> dueDateRefusal(portfolio::Family family, const Bordereau& b);

} // namespace finance
