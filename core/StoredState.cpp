#include "core/StoredState.h"

#include "core/Refusal.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <utility>

namespace core {

namespace {

// A value as text that tells null, the value's kind and the value apart, read the same way
// every time the same stored value is read.
void addValue(QCryptographicHash& hash, const QVariant& value)
{
    QByteArray text;
    if (value.isNull())
        text = QByteArrayLiteral("-");
    else if (value.typeId() == QMetaType::QByteArray)
        text = QByteArrayLiteral("b") + value.toByteArray().toHex();
    else
        text = QByteArray::number(value.typeId()) + ':' + value.toString().toUtf8();
    // Each piece carries its length, so no two rows run into one another.
    hash.addData(QByteArray::number(text.size()) + ';');
    hash.addData(text);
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
    QList<QList<QVariantMap>> readings;
    for (const StoredReading& reading : shape.readings) {
        QVariantMap params = reading.params;
        params.insert(QStringLiteral("R"), key);
        readings.append(reader(reading.sql, params));
    }
    return ofRows(readings, document);
}

StoredState StoredState::ofRows(const QList<QList<QVariantMap>>& readings, const QString& document)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QList<QVariantMap>& rows : readings) {
        hash.addData(QByteArrayLiteral("#") + QByteArray::number(rows.size()));
        for (const QVariantMap& row : rows) {
            hash.addData(QByteArrayLiteral("|"));
            for (auto it = row.begin(); it != row.end(); ++it) {
                addValue(hash, it.key());
                addValue(hash, it.value());
            }
        }
    }
    return StoredState(document, hash.result());
}

QString changedMeanwhileMessage(const QString& document)
{
    return QStringLiteral("%1 SİZ AÇTIKTAN SONRA BAŞKA BİR KULLANICI TARAFINDAN DEĞİŞTİRİLMİŞ YA "
                          "DA SİLİNMİŞ.\rİŞLEM YAPILMADI; EVRAĞI YENİDEN AÇIP "
                          "DEĞİŞİKLİKLERİNİZİ TEKRAR GİRİNİZ.")
        .arg(document.isEmpty() ? QStringLiteral("EVRAK") : document);
}

void requireUnchanged(db::Transaction& tr, const StoredShape& shape, int key,
                      const StoredState& loaded, const QString& document)
{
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

} // namespace core
