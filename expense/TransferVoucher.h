#pragma once
// The account-to-expense transfer voucher (GIDEREVIRMAN): one credit row on the account in
// CARIHAREKET ("Gidere Virman Dek.") and one GIDBORC row per line. Save and delete are each one
// unit of work on the given transaction: everything is written and committed, or on any error
// rolled back and the error thrown on to the caller.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Transaction;

struct TransferLine
{
    int GIDGRPREFNO = 0; // the item's group
    int GIDKALREFNO = 0; // the item
    QString ACK;
    Decimal BORC;
    QString GIDLOOK; // item name, shown only

    // A grid row nobody typed into is no line.
    bool blank() const { return GIDKALREFNO <= 0 && ACK.isEmpty() && BORC.isZero(); }
};

struct TransferVoucherDoc
{
    int REFNO = 0; // 0 until saved
    int CARIREFNO = 0;
    QDate TARIH;
    int KREFNO = 0;
    QString EVRAKSERI;
    QVariant EVRAKNO; // null when not numbered
    QList<TransferLine> lines;

    qint64 total() const; // sum of BORC in hundredths
};

struct TransferRefusal
{
    QString message;
    QString caption;
};

// One voucher of the list.
struct TransferListRow
{
    int REFNO = 0;
    QDate TARIH;
    QString CARI;
    QString EVRAKSERI;
    QVariant EVRAKNO;
};

class TransferVoucher
{
public:
    explicit TransferVoucher(Transaction& tr);

    // The checks of "&Kaydet" in their order: lines, date, account.
    static std::optional<TransferRefusal> check(const TransferVoucherDoc& v);
    // The ledger text: the item names joined with "+" up to 20 characters, then " vs.Gid.Ö.".
    static QString ledgerText(const QList<TransferLine>& lines);

    // The number a new voucher of the series takes (1 for the first).
    qint64 nextNumber(const QString& series);
    // The voucher of the series (an empty series: those without one) and number.
    std::optional<int> findByNumber(const QString& series, double number);

    std::optional<TransferVoucherDoc> load(int refNo);
    // Writes the header (a new key for a new one), its one ledger row and one GIDBORC row per
    // line, replacing what an earlier save wrote; returns the key. Throws on a refusal.
    int save(const TransferVoucherDoc& v);
    // Deletes the header; the database removes its ledger row and its GIDBORC rows.
    void remove(int refNo);

    QList<TransferListRow> list(const QDate& from, const QDate& to);
    // "Dekont İçerik Özeti": item name, two blanks and the amount per line by item name, while
    // the text is shorter than 350 characters, then ".............".
    QString summary(int refNo);

private:
    Transaction& tr_;
};
