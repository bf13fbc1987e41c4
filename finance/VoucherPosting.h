#pragma once
// Debit, credit and transfer vouchers (DEKONT with one CARIHAREKET row per line): reading,
// numbering, the checks of a save, saving and deleting. Save and delete are each one unit of
// work on the given transaction: everything is written and committed retaining, or on any
// error rolled back retaining and the error thrown on to the caller.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Transaction;

struct VoucherLine
{
    int CARIREFNO = 0;
    QString ACK;
    Decimal BORC;
    Decimal ALACAK;

    // A grid row nobody typed into is no line.
    bool blank() const
    {
        return CARIREFNO <= 0 && ACK.isEmpty() && BORC.isZero() && ALACAK.isZero();
    }
};

struct Voucher
{
    int REFNO = 0;     // 0 until saved
    QString EVRAKTIPI; // "Borç Dekontu", "Alacak Dekontu" or "Virman Dekontu"
    QDate TARIH;       // required by the save
    QString EVRAKSERI; // may be empty
    QVariant EVRAKNO;  // null when not numbered
    QString EVRACK;    // free note
    QList<VoucherLine> lines;

    // Sums of the lines in hundredths.
    qint64 debitTotal() const;
    qint64 creditTotal() const;
};

// A save the checks refuse: the message and its caption (empty for none).
struct VoucherRefusal
{
    QString message;
    QString caption;
};

// One ledger row of a voucher kind, as the voucher list shows it.
struct VoucherListRow
{
    int NUMARA = 0; // day number: 1 for the first date, growing when the date changes
    QDate TARIH;
    int CARIREFNO = 0;
    QString EVRAKTIPI;
    QString ACK;
    Decimal BORC;
    Decimal ALACAK;
    int EVRAKREFNO = 0;
    QString EVRAKSERI;
    QVariant EVRAKNO;
};

class VoucherPosting
{
public:
    explicit VoucherPosting(Transaction& tr);

    // The checks of "&Kaydet" in their order: a transfer voucher must balance, a voucher needs
    // lines and a date, and no amount may be negative.
    static std::optional<VoucherRefusal> check(const Voucher& v);

    // The number proposed for a new voucher of the kind and series (1 for the first).
    qint64 nextNumber(const QString& kind, const QString& series);
    // The voucher of the kind with that series (or none) and number, if there is one.
    std::optional<int> findByNumber(const QString& kind, const QString& series, double number);

    // The header with its lines rebuilt from its ledger rows; nullopt when there is none.
    std::optional<Voucher> load(int refNo);
    // Writes the header (a new key for a new one), replaces its ledger rows with one per line
    // and returns the key. Blank lines are left out. Throws on a refusal of check().
    int save(const Voucher& v);
    // Deletes the header; the database removes its ledger rows.
    void remove(int refNo);

    // The ledger rows of the kind dated in the range, by date, with their day numbers.
    QList<VoucherListRow> list(const QString& kind, const QDate& from, const QDate& to);

private:
    Transaction& tr_;
};
