#pragma once
// A save writes only over what its clerk saw. A window keeps the state of the stored document
// it opened (a digest of the rows its save writes over); the save's unit of work locks the
// document's head row, reads the same rows again and refuses when they read otherwise: another
// clerk changed or deleted the document since it was opened, and writing the window's copy
// would undo that work without a word. A delete is checked the same way.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace db {
class Transaction;
}

namespace core {

// One statement reading rows of a stored document: it binds :R (the document's key) and its
// own values, and reads its rows in a fixed order.
struct StoredReading
{
    QString sql;
    QVariantMap params;
};

// How a stored document is read for the comparison: the table and key column of its head row
// (the row a save locks) and the readings of what a save writes over.
struct StoredShape
{
    QString table;
    QString keyColumn;
    QList<StoredReading> readings;
};

// What a window read of a stored document, with its name as it was then ("A-12 NOLU
// FATURA"). Empty for a document that is not stored yet.
class StoredState
{
public:
    StoredState() = default;
    StoredState(QString document, QByteArray digest);

    bool isEmpty() const { return digest_.isEmpty(); }
    const QString& document() const { return document_; }
    const QByteArray& digest() const { return digest_; }

    // Reads the document's rows now, on the caller's transaction.
    static StoredState read(db::Transaction& tr, const StoredShape& shape, int key,
                            const QString& document);
    // The state of rows already read, one list per reading of the shape: a list that reads
    // many documents at once keeps each one's state without reading it again. The rows must
    // be those the shape's readings give (the same columns): then read() of the same stored
    // document gives the same state.
    static StoredState ofRows(const QList<QList<QVariantMap>>& readings, const QString& document);
    // The same through a reader of the rows of a statement (one that keeps its statements
    // prepared, for a posting that reads its state after every save).
    using RowReader =
        std::function<QList<QVariantMap>(const QString& sql, const QVariantMap& params)>;
    static StoredState read(const StoredShape& shape, int key, const QString& document,
                            const RowReader& rows);
    // The rows of the shape's readings of the document, one list per reading, for ofRows: a
    // caller that names the document from the rows it read (its head row) reads nothing twice.
    static QList<QList<QVariantMap>> readings(const StoredShape& shape, int key,
                                              const RowReader& rows);

private:
    QString document_;
    QByteArray digest_;
};

// "<document> SİZ AÇTIKTAN SONRA BAŞKA BİR KULLANICI TARAFINDAN DEĞİŞTİRİLMİŞ YA DA SİLİNMİŞ.
// ..." under "DİKKAT".
QString changedMeanwhileMessage(const QString& document);

// Inside the unit of work of a save or delete over a stored document: locks its head row
// (SELECT ... WITH LOCK: another clerk's save of it waits for this one to end, or this one is
// told the other is saving) and throws core::RefusalError with changedMeanwhileMessage when
// the row is gone or the document reads otherwise than `loaded`. An empty `loaded` (a caller
// that read nothing beforehand) only locks and requires the row; `document` names it then.
void requireUnchanged(db::Transaction& tr, const StoredShape& shape, int key,
                      const StoredState& loaded, const QString& document = QString());

// "<what> bulunamadı (başka bir kullanıcı silmiş olabilir)" under "DİKKAT": the row a write
// names by its key is not there.
QString goneMessage(const QString& what);

// Runs a statement that changes or deletes one stored row named by its key (its own conditions
// may name the state the row must be in as well) and throws core::RefusalError with goneMessage
// when it touched no row: another clerk deleted the row since it was read, and a write that did
// nothing must not be told as done.
void writeOneRow(db::Transaction& tr, const QString& sql, const QVariantMap& params,
                 const QString& what);

} // namespace core
