#pragma once
// The one writer of CARIHAREKET, used by every document that posts to current accounts.
// It fits texts to their columns, stamps the clerk's point of sale on the kinds that carry
// it and rewrites a document's rows by (document key, kind). It runs inside the caller's
// unit of work (a TransactionScope) and never commits.
#include "db/Decimal.h"
#include "finance/LedgerDocKind.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace finance {

// One ledger row; fields are named as their columns. Amounts are positive; TIPI gives
// the direction ("B" debit in BORC, "A" credit in ALACAK).
struct LedgerRow
{
    int REFNO = 0; // filled by the writer
    int CARIREFNO = 0;
    QString TIPI;
    QString EVRAKTIPI;
    QDate EVRAKTARIHI;
    QString EVRAKSERI;
    double EVRAKNO = 0; // the document number (NUMERIC(18,1)), not an amount
    db::Decimal BORC;
    db::Decimal ALACAK;
    QString ACK;
    int EVRAKREFNO = 0;
    int DVZREFNO = 0;   // 0 is stored empty: the base currency
    int SANOKREFNO = 0; // read back; the writer stamps new rows and keeps it on edits
};

class LedgerWriter
{
public:
    // The statements of insert and removeDocument are prepared on first use and kept for the
    // writer's lifetime.
    explicit LedgerWriter(db::Transaction& tr);
    ~LedgerWriter();
    LedgerWriter(const LedgerWriter&) = delete;
    LedgerWriter& operator=(const LedgerWriter&) = delete;

    // Appends the row, stamped with the session's point of sale, and returns its new REFNO.
    int insert(const LedgerRow& row);
    // Appends the rows as insert does, in their order, many rows to one statement; their
    // REFNOs are not handed back. For writers of many rows at once (the year-end transfer).
    void insertAll(const QList<LedgerRow>& rows);
    // Appends a row that stands for one line of its document (a bordereau's instrument): the
    // instalments the removed row of the same line paid follow it (see rewrite).
    int insertLine(const LedgerRow& row, int lineKey);
    // Rewrites the row with this REFNO in place (receipts); its point of sale stays. The
    // instalments it paid are paid again by its new amount and account (see rewrite).
    void update(int refNo, const LedgerRow& row);
    void remove(int refNo);

    // Every row of the document: (EVRAKREFNO, EVRAKTIPI), since keys of different
    // tables overlap and only the kind tells them apart.
    void removeDocument(int evrakRefNo, LedgerDocKind kind);
    // Every row of the document whose stored kind starts with the kind's text (bordereaux, whose
    // rows are selected by the leading words of their kind). lineOfRow gives
    // the line (instrument) each row stood for, by the row's REFNO: the row insertLine writes
    // for the same line takes over what the removed one paid; the payments of a row without a
    // line, or of a line not written again, are released.
    void removeDocumentKindsStartingWith(int evrakRefNo, LedgerDocKind kindStart,
                                         const QHash<int, int>& lineOfRow = {});
    // Deletes the document's rows of this kind, then inserts the rows; returns their REFNOs.
    // The rows keep the point of sale of the rows they replace.
    // Instalments a removed row had paid follow the row written in its place (same account,
    // direction and kind, in order) as far as its new amount reaches, in the order they are
    // due: a smaller amount leaves the later ones unpaid (the one it reaches in part is split),
    // a credit on another account or a debit pays none. A row not written again leaves them
    // unpaid, as a delete does (the database resets them when their row goes).
    QList<int> rewrite(int evrakRefNo, LedgerDocKind kind, const QList<LedgerRow>& rows);
    // The same for a document that carries its own point of sale (an invoice, a card
    // collection): every row is stamped with the document's (0: none) where the kind carries
    // one, whoever writes it, so the document and its rows never disagree.
    int insertForSalesPoint(const LedgerRow& row, int salesPoint);
    QList<int> rewriteForSalesPoint(int evrakRefNo, LedgerDocKind kind,
                                    const QList<LedgerRow>& rows, int salesPoint);
    // Edits the row of (account, document key, kind) or appends one when there is none;
    // returns its REFNO.
    int saveForAccount(const LedgerRow& row);

    // Reads one row back; REFNO 0 when there is none.
    LedgerRow load(int refNo);
    QList<LedgerRow> documentRows(int evrakRefNo, LedgerDocKind kind);

    // The row as it is stored: texts cut to the column widths (EVRAKTIPI 20, EVRAKSERI 4,
    // ACK 30, TIPI 1), amounts rounded to hundredths.
    static LedgerRow fitted(const LedgerRow& row);
    // An instalment payer in a currency without a rate on its date cannot be weighed against
    // lira instalments: its save is refused (core::RefusalError) with this under "DİKKAT".
    static QString missingPayerRateMessage();

private:
    // The session's point of sale for a new row of this kind, or null.
    static QVariant sessionStamp(std::optional<LedgerDocKind> kind);
    // The document's point of sale for a row of this kind, or null. A row whose kind is no
    // ledger kind (none) carries none.
    static QVariant salesPointStamp(std::optional<LedgerDocKind> kind, int salesPoint);
    // The kind of a row as it will be stored (cut to the column); none for a text that is no
    // ledger kind.
    static std::optional<LedgerDocKind> storedKindOf(const LedgerRow& row);
    QList<int> rewriteStamped(int evrakRefNo, LedgerDocKind kind, const QList<LedgerRow>& rows,
                              const QVariant& stamp);
    QVariantMap params(const LedgerRow& row, const QVariant& stamp) const;
    int insertStamped(const LedgerRow& row, const QVariant& stamp, int lineKey = 0);
    // An instalment a row paid, as it stood.
    struct PaidInstalment
    {
        int REFNO = 0;
        int TAKSATREFNO = 0;
        QDate TARIH;
        int CARREFNO = 0;
        db::Decimal TAHTUTARI;
        QDate TAHTARIHI;
        QString TAHTIPI;
    };
    static PaidInstalment paidInstalmentOf(const QVariantMap& r);
    // The instalments the row paid, in the order they are due.
    QList<PaidInstalment> paidBy(int payerRefNo);
    // Instalments paid by the rows about to be removed, kept so that the rows the document
    // writes again take them over (repointInstalments). byLine: the rows are a bordereau's,
    // selected by the leading words of their kind and taken over line by line.
    void keepInstalmentsPaidBy(int evrakRefNo, LedgerDocKind kind, bool byLine,
                               const QHash<int, int>& lineOfRow = {});
    void repointInstalments(const LedgerRow& row, int newRefNo, int lineKey);
    // Pays the instalments again from the row: in due order while its credit reaches, the one
    // it reaches in part split into a paid part and an unpaid rest; the others unpaid.
    // Instalments are in lira, so the row's amount is compared in lira: converted exactly by the
    // row's rate (LedgerRates), refused while the row's currency has no rate.
    void payAgain(const QList<PaidInstalment>& instalments, const LedgerRow& payer, int payerRefNo);
    qint64 liraHundredths(const LedgerRow& row, int rowRefNo);
    struct RemovedPayer
    {
        int EVRAKREFNO = 0;
        QString EVRAKTIPI;
        int CARIREFNO = 0;
        QString TIPI;
        // Bordereau rows all share the fields above, one row per instrument: only the row of
        // the same instrument takes the payments over.
        int lineKey = 0;
        bool byLine = false;
        QList<PaidInstalment> instalments;
    };
    QList<RemovedPayer> removedPayers_;

    db::Transaction& tr_;
    std::unique_ptr<db::Query> insert_;
    // insertAll's statements by the number of rows they insert and the columns they share.
    std::map<QString, std::unique_ptr<db::Query>> insertMany_;
    std::unique_ptr<db::Query> removeDocument_;
    std::unique_ptr<db::Query> documentStamp_;
};

} // namespace finance
