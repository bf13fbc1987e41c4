#pragma once
// SIRKET: the companies of the system database, and the company folder under the data
// folder (DATA/QK<key>) that holds their period databases.
#include "core/LinkCfgRecord.h"
#include "core/Refusal.h"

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
    void update(int oldRefNo, const SirketRow& row) const;
    // Deletes the company with its points of sale and their document series in one unit of
    // work. Refused with removeRefusal's refusal (core::RefusalError), nothing deleted, while the
    // company has periods (its documents live in their databases) or a point of sale users work at.
    void remove(int refNo) const;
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
