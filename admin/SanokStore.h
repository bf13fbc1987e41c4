#pragma once
// SANOK and SANOKUSER: the points of sale of a company and the users assigned to them. A
// user has at most one assignment over every point and company (the template's
// UQ_SANOKUSER_USER keeps it so, also against another program's insert).
#include "core/StoredState.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace ravon {

struct SanokRow
{
    int REFNO = 0; // 0 until the point is saved
    int SIRKETREFNO = 0;
    QString SANOKADI;
    QString ADRES;
    QString TEL;
    QString FAKS;
    QString EMAIL;
    // The point as the window listed it: a save writes only over that.
    core::StoredState loaded{};
};

struct SanokUserRow
{
    int REFNO = 0;
    int SANOKREFNO = 0;
    int USERREFNO = 0;
    QString KADI; // looked up from PRGUSER
};

struct UserRow
{
    int REFNO = 0;
    QString KADI;
};

class SanokStore
{
public:
    explicit SanokStore(db::Transaction& tr) : tr_(tr) {}

    QList<SanokRow> pointsOf(int companyRefNo) const;  // by SANOKADI
    QList<SanokUserRow> usersOf(int pointRefNo) const; // by KADI
    QList<UserRow> allUsers() const;                   // by KADI

    // The writes below join the caller's unit of work and never commit. Throw DbError.
    // A new point gets its key from SANOK_REFGEN and its company from the row; returns the key.
    // A point without its company is refused (core::RefusalError, noCompanyMessage).
    int insertPoint(const SanokRow& row) const;
    // Writes the point over it as `row.loaded` shows it: one another administrator changed or
    // deleted since it was listed is refused (core::RefusalError with
    // core::changedMeanwhileMessage naming "<SANOKADI> SATIŞ NOKTASI"), nothing written.
    void updatePoint(const SanokRow& row) const;

    enum class Assign { Done, AlreadyHere, Elsewhere };
    // Assigns the user to the saved point: nothing when it is already there, refused when the
    // user belongs to any other point (of any company), told with elsewhereMessage.
    Assign assign(int pointRefNo, int userRefNo) const;
    void unassign(int sanokUserRefNo) const;

    // "Tanımlı Şirket Olmadan Satış Noktası Oluşturulamaz"
    static QString noCompanyMessage();
    // "BU KULLANICI BAŞKA BİR SATIŞ NOKTASINDA VAR\r         LÜTFEN ÖNCE ORDAN SİLİNİZ !"
    static QString elsewhereMessage();

private:
    db::Transaction& tr_;
};

} // namespace ravon
