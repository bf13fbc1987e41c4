#pragma once
// The stored form of instalment sales (TAKSAT, TAKSITLER and the down payment's ledger row)
// and the writes of their collections. Every write is one unit of work on the given
// transaction: committed retaining when it went through, rolled back retaining on any error
// or refusal, which is thrown on (DbError, or core::RefusalError with the message to show).
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "finance/Instalments.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace finance {

struct InstalmentSale
{
    int REFNO = 0; // 0 until saved
    QDate TARIH;
    int CARIREFNO = 0;
    int FATURAREFNO = 0;
    db::Decimal TUTAR;
    db::Decimal PESTUTARI;
    int TAKSITSAY = 0;
    int VADSEKLI = 0;
    int GUN = 30;
    db::Decimal VADEORANI;
    // What was read of the stored sale (its row, instalments and down payment row) when it was
    // loaded or last saved: its save and delete are refused when another clerk changed or
    // deleted it since (a collection of one of its instalments included).
    core::StoredState loaded;
};

struct Instalment
{
    int REFNO = 0;
    int TAKSATREFNO = 0;
    QDate TARIH;
    db::Decimal TUTAR;
    QString DURUMU;
    int CARREFNO = 0;
    db::Decimal TAHTUTARI;
    QDate TAHTARIHI;
    QString TAHTIPI;
    int EVRAKREFNO = 0;
    // The instalment's row as it was read with it: a collection or its cancellation is refused
    // when another clerk collected, split, cancelled or deleted it since.
    core::StoredState loaded;

    bool isPaid() const { return DURUMU == instalment::paid(); }
};

// "Bu Satışa Ait Taksit Tahsilatı Var. Silinemez..." under "DİKKAT".
QString paidInstalmentsMessage();
// "Bu Satışa Ait Taksit Tahsilatı Var. Peşinat, Tutar, Fatura ve Cari Değiştirilemez..." under
// "DİKKAT": a sale with collections re-saved with another down payment, amount, invoice or
// account.
QString collectedSaleFiguresMessage();
// "Taksit Tutarı Sıfırdan Küçük Olamaz": a plan row below 0.
QString negativeInstalmentMessage();
// "Taksitler Toplamı Olması Gereken Tutar Değil.": a plan that does not add up to the amount
// less the down payment, saved without the clerk's word.
QString planTotalMessage();

// Whether a plan that does not add up to the amount less the down payment may be saved: only
// when the clerk answered the window's question (instalment::planTotalQuestion()) with Yes.
enum class PlanTotal { MustAddUp, ClerkAccepted };

// One row of the sales list.
struct InstalmentSaleListRow
{
    InstalmentSale sale;
    QString UNVANI;
    QString FATSERI;
    QString FATNO;
};

class InstalmentStore
{
public:
    explicit InstalmentStore(db::Transaction& tr);

    // The sale with the state of the stored one read first (InstalmentSale::loaded).
    std::optional<InstalmentSale> loadSale(int refNo);
    // The sale that spreads the invoice, if any.
    std::optional<int> saleOfInvoice(int invoiceRefNo);
    // The series and number (FATSERI, FATNO) of the invoice: one row, none when it is gone.
    QList<QVariantMap> invoiceNumber(int invoiceRefNo);
    // The sale's instalments by due date.
    QList<Instalment> saleInstalments(int saleRefNo);
    bool hasPaidInstalment(int saleRefNo);
    QList<InstalmentSaleListRow> sales(const QDate& from, const QDate& to);

    // A sale no plan may hold: a down payment below 0 or above the amount
    // (nothingLeftToSpreadMessage()), or an instalment below 0 (negativeInstalmentMessage()).
    // nullopt when it may be saved.
    // With PlanTotal::MustAddUp a plan whose rows do not add up to the amount less the down
    // payment is refused too (planTotalMessage()).
    static std::optional<core::Refusal> saleRefusal(const InstalmentSale& sale,
                                                    const QList<instalment::PlanRow>& plan,
                                                    PlanTotal total = PlanTotal::MustAddUp);
    // Writes the sale (a new key for a new one), its plan and its down payment row; returns
    // the key; refused (core::RefusalError, nothing written) while saleRefusal refuses. The
    // plan replaces the stored instalments only while none of them is paid; a
    // sale with collections keeps its instalments as they are, and a plan that differs from
    // them is refused with paidInstalmentsMessage(); another down payment, amount, invoice or
    // account with collectedSaleFiguresMessage(). A stored sale is saved only over what
    // sale.loaded read (core::requireUnchanged); savedState() then holds what the save wrote.
    int saveSale(const InstalmentSale& sale, const QList<instalment::PlanRow>& plan,
                 PlanTotal total = PlanTotal::MustAddUp);
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the instalments, the down payment row and the sale; refused while an
    // instalment is paid, and like saveSale() when the sale is no longer what `loaded` read.
    void removeSale(int refNo, const core::StoredState& loaded = {});

    // The account's instalments by due date: every one, or the unpaid ones.
    QList<Instalment> accountInstalments(int cariRefNo, bool unpaidOnly);
    std::optional<Instalment> loadInstalment(int refNo);

    // The instalment collection in cash: `amount` of the instalment whose due amount (with
    // its late fee) is `due`, on `date`. Below the due amount the rest is split off as a new
    // unpaid instalment dated on the later of the collection and due dates. The ledger row
    // ("Taksit Tahsilatı") carries `saleTotalText` + " Tut. Satış Taksidi". Refused when the
    // amount is above the due amount or the instalment is no longer unpaid, and when it is no
    // longer what `loaded` read (Instalment::loaded: the due amount was figured from it).
    void collect(int instalmentRefNo, const db::Decimal& amount, const db::Decimal& due,
                 const QDate& date, const QString& saleTotalText,
                 const core::StoredState& loaded = {});
    // Cancels a cash collection: its ledger row goes and the instalment is unpaid again, its
    // amount as collected. Refused for an instalment the detailed collection paid, and like
    // collect() when it is no longer what `loaded` read.
    void cancelCollection(int instalmentRefNo, const core::StoredState& loaded = {});

    // Spreads a collected amount over the account's unpaid instalments (earliest due first),
    // marking each paid one with the text, the date and the ledger row that paid it. Joins
    // the caller's unit of work. Returns the amount left unallocated.
    db::Decimal allocate(int cariRefNo, int ledgerRefNo, const db::Decimal& amount,
                         const QString& text, const QDate& date);

private:
    void insertInstalment(const Instalment& t);

    db::Transaction& tr_;
    core::StoredState saved_;
};

// What the instalment collection shows for the selected instalment, each held to the cent.
struct CollectionFigures
{
    int daysOverdue = 0;   // "Geçen Gün"
    db::Decimal lateFee;   // "Vade Farkı"
    db::Decimal due;       // "Tahsil Edilmesi Gereken Tutar"
    db::Decimal toCollect; // "Tahsilat Tutarı": the collected amount of a paid one, else 0
    QDate collectionDate;  // "Tah. Tarihi": the collection date, else the working date
};
// An unpaid instalment due before the working date is charged the monthly rate for the days
// it is overdue; a paid one never is.
CollectionFigures collectionFigures(const Instalment& t, const db::Decimal& monthlyRatePercent,
                                    const QDate& workDate);

} // namespace finance
