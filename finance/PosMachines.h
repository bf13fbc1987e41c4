#pragma once
// The card terminals (POSMAK) with their instalment commission rates (POSORAN), and the rule
// by which a card collection finds its commission: "Tek Çekim" takes the terminal's TEKORAN,
// an instalment count the ORAN of the terminal's row with that TAKSIT.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct PosMachine
{
    int REFNO = 0; // 0 until saved
    QString ADI;
    int BANKAREFNO = 0;
    db::Decimal TEKORAN;
    int GUN = 0;
    // The terminal with its rates as PosStore::opened read them, named "<ADI> POS MAKİNESİ";
    // empty from the lists.
    core::StoredState loaded{};
};

struct PosRate
{
    int REFNO = 0; // 0 until saved
    int POSREFNO = 0;
    db::Decimal ORAN;
    int TAKSIT = 0;
};

// "Tek Çekim": a single payment.
QString singlePaymentText();

// The instalment choices of a terminal: "Tek Çekim", then every TAKSIT as text in the order given.
QStringList instalmentTexts(const QList<PosRate>& rates);

// The commission percentage of the choice, or nullopt when the terminal has no such count.
std::optional<db::Decimal> commissionRate(const PosMachine& machine, const QList<PosRate>& rates,
                                          const QString& instalmentText);

// The eleven rates a terminal starts with: TAKSIT 2 to 12, each at 0 % (a single payment is
// TEKORAN, so there is no row for 1).
QList<PosRate> defaultPosRates(int posRefNo);

class PosStore
{
public:
    explicit PosStore(db::Transaction& tr);

    // The terminals as the definition window lists them (by bank, then name).
    QList<PosMachine> machinesByBank();
    // The terminals as the collections offer them (by name).
    QList<PosMachine> machinesByName();
    std::optional<PosMachine> machine(int refNo);

    // The terminal's rates by instalment count.
    QList<PosRate> rates(int posRefNo);
    // The rates of a stored terminal; one found without any gets the default rates written
    // at once (its own unit of work, under the terminal's row lock) and returned. Another
    // clerk's rates written meanwhile are taken instead: no terminal gets the defaults twice.
    QList<PosRate> ratesWithDefaults(int posRefNo);

    // The bank accounts: CARI rows of the first account type named "BANKA", by title.
    QList<QPair<int, QString>> banks();
    // A terminal is defined for a bank account: with none to choose from the window does not
    // open ("Pos Makinesi Tanımlamadan Önce İlgili Banka İçin Cari Tanımlayınız").
    std::optional<core::Refusal> noBankAccountRefusal();

    // A stored terminal with its rates (into `rates`) as the definition window opens it, its
    // `loaded` set: what save, saveRates and remove write over. Nullopt when it is gone.
    std::optional<PosMachine> opened(int refNo, QList<PosRate>& rates);

    // Writes the terminal (a new key for a new one) and its rates as the window holds them, all
    // under the terminal's key: rows no longer in the list are deleted. One unit of work.
    // A rate outside 0-100 is refused (core::RefusalError with rateRefusal's refusal). A stored
    // terminal is written only as `machine.loaded` shows it (core::requireUnchanged): another
    // clerk's change of it or its rates, or its delete, since it was opened is refused and
    // nothing is written.
    int save(const PosMachine& machine, const QList<PosRate>& rates);
    // Writes only the rates of a stored terminal, as its rate grid posts them. One unit of
    // work; refused like save, checked against `loaded`, which becomes the state written.
    void saveRates(int posRefNo, const QList<PosRate>& rates, core::StoredState* loaded = nullptr);
    // The refusal of a single-payment rate or an instalment rate outside 0-100.
    static std::optional<core::Refusal> rateRefusal(const PosMachine& machine,
                                                    const QList<PosRate>& rates);
    // Deletes the terminal's rates, then the terminal. One unit of work; checked against
    // `loaded` like save.
    void remove(int refNo, const core::StoredState& loaded = {});

private:
    // Locks the terminal's row, asking again while another clerk's unit of work holds it (up
    // to a few seconds); false when the terminal is gone.
    bool lockTerminal(int posRefNo);
    void writeRates(int refNo, const QList<PosRate>& rates);

    db::Transaction& tr_;
};

} // namespace finance
