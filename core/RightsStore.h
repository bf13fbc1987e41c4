#pragma once
// The rights of the users as the rights editor keeps them: the tree of rights objects, the
// module rights (HAKLAR), the company and period rights (FRMHAKLAR over the view FRMDONEM)
// and the delete/edit restrictions (KISITLAMA). Every change is written on the editor's own
// system transaction and becomes permanent only when the editor commits it.
#include "core/RightsObjects.h"
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace core {

// One node of the rights tree: a top-level menu (one digit) with its direct children (two
// digits). Deeper objects are never shown: they cannot be granted.
struct RightsNode
{
    RightsObject object;
    QList<RightsNode> children;

    // "[" + NUMARA + "] - " + NESNEADI
    QString text() const;
};

// A granted right: the row key and the user it names.
struct Grant
{
    int REFNO = 0;
    QString PRGKUL;
};

// A company with one of its periods (a row of FRMDONEM).
struct CompanyPeriod
{
    int FRMREFNO = 0;
    QString UNVAN;
    int DONEMREFNO = 0;
    QString DONEM;
};

// A row of KISITLAMA. A null flag reads as 0 (the user may).
struct RestrictionRow
{
    int REFNO = 0;
    QVariant KULREFNO; // the user's PRGUSER.REFNO; null while no user is chosen
    qint16 SILME = 0;
    qint16 DUZELTME = 0;
    // The row as listed (named "SİLME / DÜZELTME HAKKI"): a save or delete over a row another
    // administrator changed or deleted since is refused. Empty for a new row.
    StoredState loaded;
};

// The number between "[" and "]" of a node text; -1 when there is none.
int rightsNumberOfText(const QString& nodeText);

class RightsStore
{
public:
    explicit RightsStore(db::Transaction& systemTr);

    // The tree from NESNE: numbers 0-9 at the top, each number 10-99 under the node of its
    // first digit, in number order. A child whose parent is missing is left out.
    QList<RightsNode> tree() const;

    // Every user name, ordered.
    QStringList userNames() const;

    // Module rights of an object.
    QList<Grant> moduleGrants(int objectNo) const;
    // Grants the object to the user unless a row of the object already names the user
    // (ignoring case). True when a row was added.
    bool grantModule(int objectNo, const QString& user);
    void revokeModule(int grantRefNo);

    // Every company with each of its periods, by name and period.
    QList<CompanyPeriod> companyPeriods() const;
    QList<Grant> companyGrants(int firmRefNo, const QString& period) const;
    bool grantCompany(int firmRefNo, const QString& period, const QString& user);
    void revokeCompany(int grantRefNo);

    // Restrictions, by user key.
    QList<RestrictionRow> restrictions() const;
    // The user names with their keys, for the user column.
    QList<QPair<int, QString>> usersWithKeys() const;
    // Inserts (REFNO filled in) or updates the row. A stored row is written over or deleted
    // only as `loaded` shows it (core::requireUnchanged); the save hands back the state it
    // wrote in `row.loaded`.
    void saveRestriction(RestrictionRow& row);
    void removeRestriction(int refNo, const StoredState& loaded = {});

private:
    QList<Grant> grants(const QString& sql, const QVariantMap& params) const;

    db::Transaction& tr_;
};

} // namespace core
