#include "Query.h"

#include "Cp1254.h"
#include "Database.h"
#include "Decimal.h"
#include "FbApi.h"
#include "SqlParams.h"
#include "Transaction.h"
#include "db/IntCount.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;

bool isUtf8(const QString& charset)
{
    return charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0 ||
           charset.compare(QLatin1String("UNICODE_FSS"), Qt::CaseInsensitive) == 0;
}

qint64 pow10(int n)
{
    qint64 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// A scaled column's value. Readers take it as a double, and Decimal::fromVariant or
// Rate::fromVariant read the double nearest to it back exactly while |value| < 2^33 (its error
// is then below half a millionth), except that a value of five or six places lying exactly on
// a half of the fourth place may show on either side of it and round wrongly into Decimal.
// Such a value, and any beyond the bound, comes as the decimal type itself instead: it
// converts to double, integer and text as the double did, and enters both types exactly.
QVariant scaledValue(qint64 raw, int places)
{
    const qint64 unit = pow10(places);
    if (places > db::Rate::Places) // finer than either type: any reader rounds; the double stays
        return static_cast<double>(raw) / static_cast<double>(unit);
    constexpr qint64 exactBound = qint64(1) << 33;
    const bool small = raw > -exactBound * unit && raw < exactBound * unit;
    // A value the type cannot hold (a NUMERIC(18,2) beyond 9.2 x 10^14) stays a double.
    const int widening =
        (places <= db::Decimal::Places ? db::Decimal::Places : db::Rate::Places) - places;
    const qint64 typeBound = std::numeric_limits<qint64>::max() / pow10(widening);
    const bool fits = raw >= -typeBound && raw <= typeBound;
    if (places <= db::Decimal::Places) {
        if (small || !fits)
            return static_cast<double>(raw) / static_cast<double>(unit);
        return db::Decimal::fromScaled(raw, places).toVariant();
    }
    const qint64 fourth = pow10(places - db::Decimal::Places);
    const bool half = raw % fourth == fourth / 2 || raw % fourth == -fourth / 2;
    if ((small && !half) || !fits)
        return static_cast<double>(raw) / static_cast<double>(unit);
    return db::Rate::fromScaled(raw, places).toVariant();
}

// Releases a reference-counted Firebird interface when leaving scope.
template <typename T> struct Released
{
    T* p;
    ~Released()
    {
        if (p)
            p->release();
    }
};

} // namespace

namespace db {

struct Query::Impl
{
    explicit Impl(Transaction& t) : tr(t) {}

    Transaction& tr;
    ParsedSql parsed;
    bool prepared = false;
    IStatement* stmt = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    // The descriptions of the parameters and columns, read once at prepare: an execute or a
    // fetch asks them of every value, and through the client interface that was a good part of
    // a small statement's cost.
    struct InParam
    {
        unsigned type = 0; // without the null flag
        int scale = 0;
        int subType = 0;
    };
    struct OutColumn
    {
        unsigned type = 0; // without the null flag
        int scale = 0;
        unsigned charset = 0;
        int subType = 0;
        unsigned length = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    std::vector<InParam> inParams;
    std::vector<OutColumn> outColumns;
    // What one parameter's value goes as: its wire type (0 for NULL, which goes under any
    // type), scale, length (a text's: the room the layout gives it) and whether it is bytes.
    struct SentAs
    {
        unsigned type = 0;
        int scale = 0;
        unsigned length = 0;
        bool octets = false;

        // Whether a layout that sends its parameter as `layout` sends this value as the value
        // alone would be sent.
        bool fits(const SentAs& layout) const
        {
            if (type == 0)
                return true;
            return type == layout.type && scale == layout.scale && octets == layout.octets &&
                   (type == SQL_VARYING ? length <= layout.length : length == layout.length);
        }
    };
    struct SentField
    {
        unsigned type = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    // The input layout kept while the values are sent as it sends them: building one took more
    // than the rest of a small statement's execute. Released with the statement.
    IMessageMetadata* sentMeta = nullptr;
    std::vector<SentAs> sentAs;
    std::vector<SentField> sentFields;
    unsigned sentLength = 0;
    // One execute's values, kept to spare their allocation: pointers into `values`, the texts
    // encoded, how each goes, the message.
    std::vector<const QVariant*> bound;
    std::vector<QByteArray> texts;
    std::vector<SentAs> wanted;
    std::vector<unsigned char> input;
    unsigned stmtType = 0;
    QHash<QString, QVariant> values;
    QStringList columns;
    QHash<QString, int> columnIndex;
    // The first column of each name, by name: row() builds its map in order, without searching.
    std::vector<int> columnsByName;
    IResultSet* cursor = nullptr;
    std::vector<unsigned char> outBuffer;
    std::vector<QVariant> current;
    bool singletonPending = false;
    bool onRow = false;
    qint64 affected = 0;

    Database& db() const { return tr.database(); }

    // The transaction first: it throws when there is no connection, so no method is ever
    // called through a missing attachment.
    IAttachment* attachmentFor(ITransaction*& transaction) const
    {
        transaction = tr.handle();
        IAttachment* attachment = db().attachment_;
        if (!attachment)
            throw DbError(QStringLiteral("Veritabanı bağlı değil"));
        return attachment;
    }
    QString secret() const { return db().params().password; }
    bool utf8() const { return isUtf8(db().params().charset); }

    QString decodeText(const char* data, int length, unsigned charset) const
    {
        if (charset == kCharsetUtf8 || charset == kCharsetUnicodeFss || utf8())
            return QString::fromUtf8(data, length);
        return cp1254::decode(data, length);
    }
    QByteArray encodeText(const QString& text) const
    {
        return utf8() ? text.toUtf8() : cp1254::encode(text);
    }

    void release()
    {
        closeCursor();
        fbapi::Status st;
        if (stmt) {
            try {
                stmt->free(&st);
            } catch (const FbException&) {
                stmt->release();
            }
            stmt = nullptr;
        }
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        inMeta = outMeta = nullptr;
        releaseLayout();
        inParams.clear();
        outColumns.clear();
        prepared = false;
        columns.clear();
        columnIndex.clear();
        columnsByName.clear();
    }

    void closeCursor()
    {
        if (cursor) {
            fbapi::Status st;
            try {
                cursor->close(&st);
            } catch (const FbException&) {
                cursor->release();
            }
            cursor = nullptr;
        }
        onRow = false;
        singletonPending = false;
    }

    void prepare(const QString& sql, bool named)
    {
        release();
        if (named) {
            parsed = parseNamedParameters(sql);
        } else {
            parsed = ParsedSql{sql, {}};
        }
        values.clear();
        fbapi::Status st;
        try {
            const QByteArray text = encodeText(parsed.sql);
            ITransaction* transaction = nullptr;
            IAttachment* attachment = attachmentFor(transaction);
            stmt = attachment->prepare(&st, transaction, 0, text.constData(), 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
            stmtType = stmt->getType(&st);
            inMeta = stmt->getInputMetadata(&st);
            outMeta = stmt->getOutputMetadata(&st);
            const unsigned inCount = inMeta->getCount(&st);
            inParams.resize(inCount);
            for (unsigned i = 0; i < inCount; ++i)
                inParams[i] = {inMeta->getType(&st, i) & ~1u, inMeta->getScale(&st, i),
                               inMeta->getSubType(&st, i)};
            const unsigned n = outMeta->getCount(&st);
            outColumns.resize(n);
            for (unsigned i = 0; i < n; ++i) {
                outColumns[i] = {outMeta->getType(&st, i) & ~1u,     outMeta->getScale(&st, i),
                                 outMeta->getCharSet(&st, i) & 0xFF, outMeta->getSubType(&st, i),
                                 outMeta->getLength(&st, i),         outMeta->getOffset(&st, i),
                                 outMeta->getNullOffset(&st, i)};
                const QString alias = QString::fromUtf8(outMeta->getAlias(&st, i));
                const QString field = QString::fromUtf8(outMeta->getField(&st, i));
                const QString name = (alias.isEmpty() ? field : alias).toUpper();
                columns << name;
                if (!columnIndex.contains(name))
                    columnIndex.insert(name, static_cast<int>(i));
            }
            for (auto it = columnIndex.cbegin(); it != columnIndex.cend(); ++it)
                columnsByName.push_back(it.value());
            std::sort(columnsByName.begin(), columnsByName.end(),
                      [this](int a, int b) { return columns[a] < columns[b]; });
            outBuffer.assign(outMeta->getMessageLength(&st), 0);
        } catch (const FbException& e) {
            release();
            throw fbapi::toDbError(e, secret());
        }
        prepared = true;
    }

    ISC_QUAD writeBlob(const QByteArray& bytes)
    {
        fbapi::Status st;
        ISC_QUAD id{};
        ITransaction* transaction = nullptr;
        IAttachment* attachment = attachmentFor(transaction);
        IBlob* blob = attachment->createBlob(&st, transaction, &id, 0, nullptr);
        try {
            const int chunk = 32768;
            for (int pos = 0; pos < bytes.size(); pos += chunk) {
                const int len = std::min(chunk, static_cast<int>(bytes.size()) - pos);
                blob->putSegment(&st, static_cast<unsigned>(len), bytes.constData() + pos);
            }
            blob->close(&st);
        } catch (const FbException&) {
            blob->release();
            throw;
        }
        return id;
    }

    QByteArray readBlob(ISC_QUAD id)
    {
        fbapi::Status st;
        ITransaction* transaction = nullptr;
        IAttachment* attachment = attachmentFor(transaction);
        IBlob* blob = attachment->openBlob(&st, transaction, &id, 0, nullptr);
        QByteArray out;
        try {
            char buffer[32768];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
                if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                    out.append(buffer, static_cast<int>(got));
                else
                    break;
            }
            blob->close(&st);
        } catch (const FbException&) {
            blob->release();
            throw;
        }
        return out;
    }

    // The wire type a bound value goes as, so the server does the conversion to the column's
    // type; a text's bytes are encoded here, once, into `bytes`. A NULL (type 0) goes under
    // whatever type the layout has.
    SentAs sentAsFor(unsigned i, const QVariant& v, QByteArray& bytes) const
    {
        if (v.isNull())
            return {};
        const unsigned target = inParams[i].type;
        const int scale = inParams[i].scale;
        if (target == SQL_BLOB)
            return {SQL_BLOB, 0, 0, false};
        const bool isRate = v.metaType() == QMetaType::fromType<Rate>();
        if (isRate && (target == SQL_DOUBLE || target == SQL_FLOAT || target == SQL_D_FLOAT)) {
            // A rate column of binary values gets the double nearest to the rate, which reads
            // back as the same rate.
            return {SQL_DOUBLE, 0, 8, false};
        }
        if (isRate || v.metaType() == QMetaType::fromType<Decimal>()) {
            // Sent as a scaled integer of the column's own scale (up to the type's decimals),
            // so the value reaches the column exactly or rounded by its rule.
            const int places = isRate ? Rate::Places : Decimal::Places;
            const bool scaledColumn =
                (target == SQL_SHORT || target == SQL_LONG || target == SQL_INT64) && scale < 0;
            return {SQL_INT64, scaledColumn ? std::max(scale, -places) : -places, 8, false};
        }
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const bool octets = v.typeId() == QMetaType::QByteArray;
            bytes = octets ? v.toByteArray() : encodeText(v.toString());
            return {SQL_VARYING, 0, static_cast<unsigned>(std::max(1, int(bytes.size()))), octets};
        }
        case QMetaType::Bool:
            return {SQL_BOOLEAN, 0, 1, false};
        case QMetaType::QDate:
            return {SQL_TYPE_DATE, 0, sizeof(ISC_DATE), false};
        case QMetaType::QTime:
            return {SQL_TYPE_TIME, 0, sizeof(ISC_TIME), false};
        case QMetaType::QDateTime:
            return {SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), false};
        case QMetaType::Double:
        case QMetaType::Float:
            if ((target == SQL_SHORT || target == SQL_LONG || target == SQL_INT64) && scale < 0)
                return {SQL_INT64, scale, 8, false};
            return {SQL_DOUBLE, 0, 8, false};
        default:
            return {SQL_INT64, 0, 8, false};
        }
    }

    static void describe(IMetadataBuilder* builder, fbapi::Status& st, unsigned i, const SentAs& as)
    {
        if (as.type == 0)
            return;
        builder->setType(&st, i, as.type);
        switch (as.type) {
        case SQL_BLOB:
            return;
        case SQL_VARYING:
            builder->setLength(&st, i, as.length);
            if (as.octets)
                builder->setCharSet(&st, i, kCharsetOctets);
            return;
        case SQL_DOUBLE:
        case SQL_INT64:
            builder->setScale(&st, i, as.scale);
            builder->setLength(&st, i, as.length);
            return;
        default:
            builder->setLength(&st, i, as.length);
        }
    }

    // Collects the bound values in parameter order (into `bound`, `texts` and `wanted`).
    void collectValues()
    {
        const auto n = static_cast<unsigned>(inParams.size());
        if (n != static_cast<unsigned>(parsed.names.size()) && !parsed.names.isEmpty())
            throw DbError(QStringLiteral("Parametre sayısı uyuşmuyor"));
        bound.assign(n, nullptr);
        texts.resize(n);
        wanted.assign(n, SentAs());
        for (unsigned i = 0; i < n; ++i) {
            const QString name = parsed.names.value(static_cast<int>(i));
            const auto it = values.constFind(name);
            if (it == values.constEnd())
                throw DbError(QStringLiteral("Parametreye değer verilmedi: %1").arg(name));
            bound[i] = &*it;
            wanted[i] = sentAsFor(i, *it, texts[i]);
        }
    }

    // The input layout for the collected values: the kept one while it sends every value as
    // the value alone would be sent, else a new one, kept in its place.
    IMessageMetadata* inputMetadata()
    {
        const size_t n = wanted.size();
        bool fits = sentMeta && sentAs.size() == n;
        for (size_t i = 0; fits && i < n; ++i)
            fits = wanted[i].fits(sentAs[i]);
        if (fits)
            return sentMeta;
        // A NULL keeps the type the last layout gave its parameter, a text the room of the
        // longest sent so far: values that come and go then make no new layout each time.
        std::vector<SentAs> layout = wanted;
        for (size_t i = 0; i < n && i < sentAs.size(); ++i) {
            const SentAs& was = sentAs[i];
            if (layout[i].type == 0)
                layout[i] = was;
            else if (layout[i].type == SQL_VARYING && was.type == SQL_VARYING &&
                     layout[i].octets == was.octets)
                layout[i].length = std::max(layout[i].length, was.length);
        }
        fbapi::Status st;
        IMetadataBuilder* builder = inMeta->getBuilder(&st);
        Released<IMetadataBuilder> guard{builder};
        for (unsigned i = 0; i < n; ++i)
            describe(builder, st, i, layout[i]);
        Released<IMessageMetadata> meta{builder->getMetadata(&st)};
        std::vector<SentField> fields(n);
        for (unsigned i = 0; i < n; ++i)
            fields[i] = {meta.p->getType(&st, i) & ~1u, meta.p->getOffset(&st, i),
                         meta.p->getNullOffset(&st, i)};
        const unsigned length = meta.p->getMessageLength(&st);
        releaseLayout();
        std::swap(sentMeta, meta.p);
        sentAs = std::move(layout);
        sentFields = std::move(fields);
        sentLength = length;
        return sentMeta;
    }

    void releaseLayout()
    {
        if (sentMeta)
            sentMeta->release();
        sentMeta = nullptr;
        sentAs.clear();
        sentFields.clear();
        sentLength = 0;
    }

    // The collected values into the message of the kept layout.
    void fillInput()
    {
        input.assign(sentLength, 0);
        for (unsigned i = 0; i < bound.size(); ++i) {
            const QVariant& v = *bound[i];
            const SentField& f = sentFields[i];
            unsigned char* field = input.data() + f.offset;
            auto* null = reinterpret_cast<short*>(input.data() + f.nullOffset);
            *null = v.isNull() ? -1 : 0;
            if (v.isNull())
                continue;
            const unsigned type = f.type;
            switch (type) {
            case SQL_VARYING: {
                const QByteArray& bytes = texts[i];
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(field, &len, 2);
                std::memcpy(field + 2, bytes.constData(), len);
                break;
            }
            case SQL_BLOB: {
                const bool text = inParams[i].subType == 1 && v.typeId() != QMetaType::QByteArray;
                const ISC_QUAD id = writeBlob(text ? encodeText(v.toString()) : v.toByteArray());
                std::memcpy(field, &id, sizeof id);
                break;
            }
            case SQL_BOOLEAN:
                *field = v.toBool() ? 1 : 0;
                break;
            case SQL_TYPE_DATE: {
                const QDate d = v.toDate();
                const ISC_DATE x = fbapi::util()->encodeDate(d.year(), d.month(), d.day());
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME x = encodeTime(v.toTime());
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date =
                    fbapi::util()->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
                x.timestamp_time = encodeTime(dt.time());
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_DOUBLE: {
                const double x = v.toDouble();
                std::memcpy(field, &x, sizeof x);
                break;
            }
            case SQL_INT64: {
                const int scale = sentAs[i].scale;
                qint64 x;
                if (v.metaType() == QMetaType::fromType<Decimal>()) {
                    x = v.value<Decimal>().scaled(-scale);
                } else if (v.metaType() == QMetaType::fromType<Rate>()) {
                    x = v.value<Rate>().scaled(-scale);
                } else if (scale < 0) {
                    // A binary value stands for the decimal its shortest text names (1.005,
                    // 0.12499999); that decimal is rounded once to the column by the money
                    // rule (1.01, 0.12), never cut. A value beyond 64 bits would wrap into a
                    // wrong amount the server accepts: it is refused.
                    const double d = v.toDouble();
                    std::optional<qint64> units =
                        std::isfinite(d)
                            ? decimalmath::scaledOfCText(
                                  QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest),
                                  -scale)
                            : std::nullopt;
                    // A residue such as 5.55e-17 has more decimals than any text reading
                    // takes; it lies far below half a step of the column.
                    if (!units && std::fabs(d) < 1e-13)
                        units = 0;
                    if (!units)
                        throw DbError(QStringLiteral("Sayı sütuna sığmıyor: %1").arg(asGiven(v)));
                    x = *units;
                } else
                    x = v.toLongLong();
                std::memcpy(field, &x, sizeof x);
                break;
            }
            default:
                throw DbError(QStringLiteral("Desteklenmeyen parametre türü"));
            }
        }
    }

    // A refused value as the caller gave it: a typed text as typed, a number in full digits
    // (never an exponent or the wrapped figure of a conversion).
    static QString asGiven(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        return QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }

    static ISC_TIME encodeTime(const QTime& t)
    {
        return fbapi::util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
    }

    void decodeRow()
    {
        const auto n = static_cast<unsigned>(outColumns.size());
        current.assign(n, QVariant());
        for (unsigned i = 0; i < n; ++i) {
            const OutColumn& c = outColumns[i];
            const auto* null = reinterpret_cast<const short*>(outBuffer.data() + c.nullOffset);
            if (*null)
                continue;
            current[i] = decodeField(c, outBuffer.data() + c.offset);
        }
    }

    // The current row's column i from its raw bytes: a scaled integer exactly.
    Decimal exactDecimal(unsigned i)
    {
        const OutColumn& c = outColumns[i];
        const auto* null = reinterpret_cast<const short*>(outBuffer.data() + c.nullOffset);
        if (*null)
            return {};
        const unsigned char* field = outBuffer.data() + c.offset;
        const int scale = c.scale;
        switch (c.type) {
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, field, sizeof x);
            return Decimal::fromScaled(x, -scale);
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, field, sizeof x);
            return Decimal::fromScaled(x, -scale);
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, field, sizeof x);
            return Decimal::fromScaled(x, -scale);
        }
        default:
            return Decimal::fromVariant(current[i]);
        }
    }

    QVariant decodeField(const OutColumn& c, const unsigned char* field)
    {
        const unsigned type = c.type;
        const int scale = c.scale;
        const unsigned charset = c.charset;
        const auto* text = reinterpret_cast<const char*>(field);
        auto scaled = [scale](qint64 raw) -> QVariant {
            return scale < 0 ? scaledValue(raw, -scale) : QVariant(raw);
        };
        switch (type) {
        case SQL_TEXT: {
            const int len = static_cast<int>(c.length);
            if (charset == kCharsetOctets)
                return QByteArray(text, len);
            // Fixed-width text comes padded with blanks.
            int end = len;
            while (end > 0 && text[end - 1] == ' ')
                --end;
            return decodeText(text, end, charset);
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, field, 2);
            if (charset == kCharsetOctets)
                return QByteArray(text + 2, len);
            return decodeText(text + 2, len, charset);
        }
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, field, sizeof x);
            return scale < 0 ? scaled(x) : QVariant(static_cast<int>(x));
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, field, sizeof x);
            return scale < 0 ? scaled(x) : QVariant(static_cast<int>(x));
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, field, sizeof x);
            return scaled(x);
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, field, sizeof x);
            return static_cast<double>(x);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, field, sizeof x);
            return x;
        }
        case SQL_BOOLEAN:
            return *field != 0;
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, field, sizeof x);
            return decodeDate(x);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, field, sizeof x);
            return decodeTime(x);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, field, sizeof x);
            return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, field, sizeof id);
            const QByteArray bytes = readBlob(id);
            if (c.subType == 1 && charset != kCharsetOctets)
                return decodeText(bytes.constData(), static_cast<int>(bytes.size()), charset);
            return bytes;
        }
        default:
            throw DbError(QStringLiteral("Desteklenmeyen sütun türü: %1").arg(type));
        }
    }

    static QDate decodeDate(ISC_DATE x)
    {
        unsigned y, m, d;
        fbapi::util()->decodeDate(x, &y, &m, &d);
        return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    }
    static QTime decodeTime(ISC_TIME x)
    {
        unsigned h, m, s, f;
        fbapi::util()->decodeTime(x, &h, &m, &s, &f);
        return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                     static_cast<int>(f / 10));
    }
};

Query::Query(Transaction& tr, const QString& sql) : d(std::make_unique<Impl>(tr))
{
    if (!sql.isEmpty())
        prepare(sql);
}

Query::~Query()
{
    d->release();
}

void Query::prepare(const QString& sql)
{
    d->prepare(sql, true);
}

void Query::prepareRaw(const QString& sql)
{
    d->prepare(sql, false);
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    d->values.insert(name.toUpper(), value);
    return *this;
}

Query& Query::bind(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
    return *this;
}

QStringList Query::parameterNames() const
{
    QStringList unique;
    for (const QString& n : d->parsed.names)
        if (!unique.contains(n))
            unique << n;
    return unique;
}

void Query::exec()
{
    if (!d->prepared)
        throw DbError(QStringLiteral("Sorgu hazırlanmadı"));
    d->closeCursor();
    fbapi::Status st;
    try {
        d->collectValues();
        IMessageMetadata* meta = d->inputMetadata();
        d->fillInput();
        unsigned char* input = d->input.data();
        ITransaction* t = d->tr.handle();
        const bool select = d->stmtType == isc_info_sql_stmt_select ||
                            d->stmtType == isc_info_sql_stmt_select_for_upd;
        if (select) {
            d->cursor = d->stmt->openCursor(&st, t, meta, input, d->outMeta, 0);
            d->affected = 0;
        } else {
            const bool returns = !d->outColumns.empty();
            d->stmt->execute(&st, t, meta, input, returns ? d->outMeta : nullptr,
                             returns ? d->outBuffer.data() : nullptr);
            d->affected = static_cast<qint64>(d->stmt->getAffectedRecords(&st));
            if (returns) {
                d->decodeRow();
                d->singletonPending = true;
                d->onRow = true;
            }
        }
    } catch (const FbException& e) {
        d->closeCursor();
        throw fbapi::toDbError(e, d->secret());
    }
}

bool Query::next()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        return true;
    }
    if (!d->cursor) {
        d->onRow = false;
        return false;
    }
    fbapi::Status st;
    try {
        if (d->cursor->fetchNext(&st, d->outBuffer.data()) == IStatus::RESULT_OK) {
            d->decodeRow();
            d->onRow = true;
            return true;
        }
    } catch (const FbException& e) {
        d->closeCursor();
        throw fbapi::toDbError(e, d->secret());
    }
    d->closeCursor();
    return false;
}

void Query::close()
{
    d->closeCursor();
}

int Query::columnCount() const
{
    return counts::asInt(d->columns.size());
}

QString Query::columnName(int index) const
{
    return d->columns.value(index);
}

QStringList Query::columnNames() const
{
    return d->columns;
}

bool Query::hasColumn(const QString& name) const
{
    return d->columnIndex.contains(name.toUpper());
}

QVariant Query::value(int index) const
{
    if (!d->onRow || index < 0 || index >= static_cast<int>(d->current.size()))
        throw DbError(QStringLiteral("Geçerli satır yok"));
    return d->current[static_cast<size_t>(index)];
}

QVariant Query::value(const QString& name) const
{
    auto it = d->columnIndex.constFind(name.toUpper());
    if (it == d->columnIndex.constEnd())
        throw DbError(QStringLiteral("Sütun bulunamadı: %1").arg(name));
    return value(*it);
}

Decimal Query::decimal(int index) const
{
    value(index); // the same checks: a current row and a column of it
    return d->exactDecimal(static_cast<unsigned>(index));
}

Decimal Query::decimal(const QString& name) const
{
    auto it = d->columnIndex.constFind(name.toUpper());
    if (it == d->columnIndex.constEnd())
        throw DbError(QStringLiteral("Sütun bulunamadı: %1").arg(name));
    return decimal(*it);
}

QVariantMap Query::row() const
{
    QVariantMap out;
    // In key order, each at the end: no search of the map.
    for (const int i : d->columnsByName)
        out.insert(out.cend(), d->columns[i], value(i));
    return out;
}

qint64 Query::rowsAffected() const
{
    return d->affected;
}

void Query::run(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Query q(tr, sql);
    q.bind(params);
    q.exec();
}

QVariant Query::scalar(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Query q(tr, sql);
    q.bind(params);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

QList<QVariantMap> Query::rows(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Query q(tr, sql);
    q.bind(params);
    q.exec();
    QList<QVariantMap> out;
    while (q.next())
        out << q.row();
    return out;
}

qint64 generatorNext(Transaction& tr, const QString& generator, qint64 step)
{
    // A generator name cannot be a parameter; only plain identifiers pass.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identifier.match(generator).hasMatch())
        throw DbError(QStringLiteral("Geçersiz üreteç adı: %1").arg(generator));
    return Query::scalar(tr, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                                 .arg(generator.toUpper())
                                 .arg(step))
        .toLongLong();
}

qint64 nextKey(Transaction& tr, const QString& table)
{
    return generatorNext(tr, table + QStringLiteral("_REFGEN"));
}

} // namespace db
