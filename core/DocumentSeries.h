#pragma once
// The default document series of the session (EvrSeri of the main window): the EVRSERI rows of
// the working company, those of the user's point of sale when there is one, and the rule by
// which a new document takes its default series from them by its kind text.
#include "core/StoredState.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace core {

struct EvrSeriRow
{
    int REFNO = 0;
    int FREFNO = 0;
    int SANOKREFNO = 0; // 0 for the company's general series (null in the table)
    QString EVRTIPI;
    QString SERI;
    // The row as the series window read or last wrote it: a change or delete writes only over
    // that (the session's own rows leave it empty).
    StoredState loaded{};
};

class DocumentSeries
{
public:
    // Loads the rows of the company (FREFNO = firmRefNo): with salesPointRefNo > 0 those of that
    // point of sale, otherwise the general ones (a null SANOKREFNO).
    void open(db::Transaction& systemTr, int firmRefNo, int salesPointRefNo);
    void close();
    bool isOpen() const { return open_; }
    const QList<EvrSeriRow>& rows() const { return rows_; }

    // The default series of a new document of that kind: the first 4 characters of the first
    // row whose EVRTIPI equals the kind text ignoring case; empty when there is none.
    QString defaultSeries(const QString& kindText) const;

private:
    QList<EvrSeriRow> rows_;
    bool open_ = false;
};

// The session's default series, opened by the main window.
DocumentSeries& EvrSeri();

// The kind texts offered for EVRSERI rows, in the order the series editor lists them.
const QStringList& seriesKindTexts();

// A series as documents store and compare it, however it was typed or defined: trimmed, in
// Turkish capitals ("i" is "İ"), at most four characters.
QString seriesAsStored(const QString& typed);

} // namespace core
