#pragma once
// SIRKET: the companies of the system database, and the company folder under the data
// folder (DATA/QK<key>) that holds their period databases.
#include "core/LinkCfgRecord.h"
#include "core/Refusal.h"
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Transaction;
}

namespace ravon {

struct SirketRow
{
    int REFNO = 0;
    QString UNVAN;
    QString ADRES;
    QString VDAIRESI;
    QString VNO;
    // The row as the list read it: a save or delete writes only over that.
    core::StoredState loaded{};
};

class SirketStore
{
public:
    explicit SirketStore(db::Transaction& tr) : tr_(tr) {}

    QList<SirketRow> list() const; // by UNVAN
    // A key from SIRKET_REFGEN, drawn when a company is added so its folder is known at once.
    int newKey() const;
    // Each is one unit of work, committed retaining. Throws DbError.
    void insert(const SirketRow& row) const;
    // Writes the row over the company as `row.loaded` shows it: one another administrator
    // changed or deleted since it was listed is refused (core::changedMeanwhileMessage naming
    // "<UNVAN> FİRMASI"), and so is a write that finds no row to change.
    void update(int oldRefNo, const SirketRow& row) const;
    // Deletes the company with its points of sale and their document series in one unit of
    // work. Refused with removeRefusal's refusal (core::RefusalError), nothing deleted, while the
    // company has periods (its documents live in their databases) or a point of sale users work at;
    // refused too when the company is gone or, with a `loaded` state, reads otherwise than it.
    void remove(int refNo, const core::StoredState& loaded = {}) const;
    // Names the company's periods and its points of sale in use (with their users) that keep
    // it from being deleted; nullopt when there are none.
    std::optional<core::Refusal> removeRefusal(int refNo) const;

private:
    db::Transaction& tr_;
};

// The data folder followed by DATA and QK<key>, as a path of this machine.
QString companyFolderPath(const core::LinkCfgRecord& cfg, int refNo);

// Makes the company folder when it is missing: one level only, so a data folder without
// its DATA folder fails. False when there is no data folder or the folder cannot be made.
bool ensureCompanyFolder(const core::LinkCfgRecord& cfg, int refNo);

} // namespace ravon
