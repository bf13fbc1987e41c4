/*
 * Finds out whether a stored document changed between being opened and being saved. The rows of a
 * shape's readings are written into one byte string, and its SHA-256 digest is kept as the state;
 * requireUnchanged locks the head row, reads again and refuses when the digests differ. Database
 * reads pass through readings into ofRows, and rows already at hand enter at ofRows directly, as
 * in columnsState. Both sides of a comparison must therefore use the same shape.
 */
#include "core/StoredState.h"

#include "core/StoredColumns.h"

#include "core/Refusal.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <utility>

namespace core {

namespace {

void addRaw(QByteArray& out, const void* data, qsizetype size)
{
    out.append(static_cast<const char*>(data), size);
}

template <typename T> void addRaw(QByteArray& out, T x)
{
    // The bytes go in as memory holds them, so T has to be a plain number without padding or
    // pointers.
    addRaw(out, &x, sizeof x);
}

// A text with its length, so no two values run into one another.
void addText(QByteArray& out, const QString& text)
{
    // The length counts UTF-16 units, not bytes: AB goes in as 2, followed by four bytes.
    addRaw(out, static_cast<qint64>(text.size()));
    addRaw(out, text.utf16(), text.size() * qsizetype(sizeof(char16_t)));
}

// A value as bytes that tell null, the value's kind and the value apart, read the same way
// every time the same stored value is read. The common kinds go in as they are held; a
// save reads its document back after every save, and a text per value was most of its cost.
void addValue(QByteArray& out, const QVariant& value)
{
    // A null is one byte without a type, so a null number and a null text look alike, while an
    // empty text that is not null has a type and length 0.
    if (value.isNull()) {
        out.append('-');
        return;
    }
    const int type = value.typeId();
    // The type makes 5 read as an integer differ from 5 read as a double, so a column must come
    // back as the same type each time.
    addRaw(out, static_cast<qint32>(type));
    switch (type) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        addRaw(out, value.toLongLong());
        return;
    case QMetaType::Double:
        addRaw(out, value.toDouble());
        return;
    case QMetaType::QDate:
        addRaw(out, value.toDate().toJulianDay());
        return;
    case QMetaType::QString:
        addText(out, value.toString());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        addRaw(out, static_cast<qint64>(bytes.size()));
        out.append(bytes);
        return;
    }
    // Other kinds enter by their text form, so two values of one type with the same text count as
    // equal.
    default:
        addText(out, value.toString());
    }
}

} // namespace

StoredState::StoredState(QString document, QByteArray digest)
    : document_(std::move(document)), digest_(std::move(digest))
{
}

StoredState StoredState::read(db::Transaction& tr, const StoredShape& shape, int key,
                              const QString& document)
{
    return read(shape, key, document, [&tr](const QString& sql, const QVariantMap& params) {
        return db::Query::rows(tr, sql, params);
    });
}

StoredState StoredState::read(const StoredShape& shape, int key, const QString& document,
                              const RowReader& reader)
{
    return ofRows(readings(shape, key, reader), document);
}

QList<QList<QVariantMap>> StoredState::readings(const StoredShape& shape, int key,
                                                const RowReader& reader)
{
    QList<QList<QVariantMap>> out;
    for (const StoredReading& reading : shape.readings) {
        QVariantMap params = reading.params;
        // Each reading finds the document key under R; a value its own parameters hold under that
        // name is replaced in this copy.
        params.insert(QStringLiteral("R"), key);
        out.append(reader(reading.sql, params));
    }
    return out;
}

StoredState StoredState::ofRows(const QList<QList<QVariantMap>>& readings, const QString& document)
{
    QByteArray bytes;
    bytes.reserve(4096);
    for (const QList<QVariantMap>& rows : readings) {
        // A reading without rows still adds its marker and a count of 0, so losing the last row
        // changes the digest.
        bytes.append('#');
        addRaw(bytes, static_cast<qint64>(rows.size()));
        // The rows of one reading share its columns: their names go in once.
        if (!rows.isEmpty())
            for (auto it = rows.first().begin(); it != rows.first().end(); ++it)
                addText(bytes, it.key());
        // Rows enter in the order they were returned, so SQL that gives several rows needs a fixed
        // order to yield the same digest twice.
        for (const QVariantMap& row : rows) {
            bytes.append('|');
            addRaw(bytes, static_cast<qint64>(row.size()));
            // The map iterates by key, so values follow the order of the names written above,
            // whatever order the select lists them in.
            for (const QVariant& value : row)
                addValue(bytes, value);
        }
    }
    return StoredState(document, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

StoredShape columnsShape(const QString& table, const QStringList& columns)
{
    // Columns A and B of table T give SELECT A, B FROM T WHERE REFNO = :R, a single reading with
    // no parameters but the key.
    return StoredShape{table,
                       QStringLiteral("REFNO"),
                       {{QStringLiteral("SELECT %1 FROM %2 WHERE REFNO = :R")
                             .arg(columns.join(QStringLiteral(", ")), table),
                         {}}}};
}

StoredState columnsState(const QVariantMap& row, const QStringList& columns,
                         const QString& document)
{
    QVariantMap own;
    for (const QString& column : columns)
        own.insert(column, row.value(column));
    // This is one reading holding exactly one row, the nesting that columnsShape's query gives for
    // a stored row.
    return StoredState::ofRows({{own}}, document);
}

QString changedMeanwhileMessage(const QString& document)
{
    return QStringLiteral("%1 SİZ AÇTIKTAN SONRA BAŞKA BİR KULLANICI TARAFINDAN DEĞİŞTİRİLMİŞ YA "
                          "DA SİLİNMİŞ.\rİŞLEM YAPILMADI; EVRAĞI YENİDEN AÇIP "
                          "DEĞİŞİKLİKLERİNİZİ TEKRAR GİRİNİZ.")
        .arg(document.isEmpty() ? QStringLiteral("EVRAK") : document);
}

// The lock comes before the second read, so no other transaction can alter the head row between
// the comparison and the caller's write; it holds until the transaction ends. A missing head row
// is refused even when the loaded state is empty, which skips only the comparison.
void requireUnchanged(db::Transaction& tr, const StoredShape& shape, int key,
                      const StoredState& loaded, const QString& document)
{
    // The name kept at loading wins; the argument serves a state that has none.
    const QString name = loaded.document().isEmpty() ? document : loaded.document();
    // The table and column names are the posting's own constants; only the key is a value.
    const QList<QVariantMap> head =
        db::Query::rows(tr,
                        QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :R WITH LOCK")
                            .arg(shape.table, shape.keyColumn),
                        {{QStringLiteral("R"), key}});
    if (head.isEmpty())
        throw RefusalError(changedMeanwhileMessage(name), QStringLiteral("DİKKAT"));
    if (loaded.isEmpty())
        return;
    if (StoredState::read(tr, shape, key, name).digest() != loaded.digest())
        throw RefusalError(changedMeanwhileMessage(name), QStringLiteral("DİKKAT"));
}

QString goneMessage(const QString& what)
{
    return QStringLiteral("%1 bulunamadı (başka bir kullanıcı silmiş olabilir)").arg(what);
}

void writeOneRow(db::Transaction& tr, const QString& sql, const QVariantMap& params,
                 const QString& what)
{
    db::Query write(tr, sql);
    write.bind(params);
    write.exec();
    // Zero rows usually means the record is gone, but several are refused too. The statement has
    // already run by then, so the caller must roll back to undo it.
    if (write.rowsAffected() != 1)
        throw RefusalError(goneMessage(what), QStringLiteral("DİKKAT"));
}

} // namespace core
