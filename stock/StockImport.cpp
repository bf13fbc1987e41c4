#include "stock/StockImport.h"

#include "core/CurrencyRates.h"
#include "core/DocumentNumberClaims.h"
#include "core/PostingRights.h"
#include "db/IntCount.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/NumberFormat.h"
#include "stock/DepoHrkPosting.h"
#include "stock/DocKindRights.h"
#include "stock/StockCard.h"
#include "stock/StockMovement.h"

#include <QHash>

#include <algorithm>

namespace {

// A reference table whose rows are found by one name column, or added: each name is looked up
// or created once per run.
class NamedRows
{
public:
    NamedRows(db::Transaction& tr, QString table, QString column)
        : tr_(tr), table_(std::move(table)), column_(std::move(column))
    {
    }

    // Whether a row of the name is stored; nothing is written.
    bool holds(const QString& name) { return known_.contains(name) || !stored(name).isNull(); }

    int keyOf(const QString& name)
    {
        if (const auto it = known_.constFind(name); it != known_.constEnd())
            return *it;
        const QVariant found = stored(name);
        int key = found.toInt();
        if (found.isNull()) {
            key = static_cast<int>(db::nextKey(tr_, table_));
            db::Query::run(
                tr_,
                QStringLiteral("INSERT INTO %1 (REFNO, %2) VALUES (:R, :N)").arg(table_, column_),
                {{QStringLiteral("R"), key}, {QStringLiteral("N"), name}});
        }
        known_.insert(name, key);
        return key;
    }

private:
    QVariant stored(const QString& name)
    {
        return db::Query::scalar(
            tr_,
            QStringLiteral("SELECT FIRST 1 REFNO FROM %1 WHERE %2 = :N ORDER BY REFNO")
                .arg(table_, column_),
            {{QStringLiteral("N"), name}});
    }

    db::Transaction& tr_;
    QString table_;
    QString column_;
    QHash<QString, int> known_;
};

// VAT rates are found by their percentage; a new one is named after it ("8% KDV").
class VatRates
{
public:
    explicit VatRates(db::Transaction& tr) : tr_(tr) {}

    // Whether a rate of the percentage is stored; nothing is written.
    bool holds(const db::Decimal& rate)
    {
        const qint64 hundredths = rate.scaled(2);
        return known_.contains(hundredths) || !stored(hundredths).isNull();
    }

    int keyOf(const db::Decimal& rate)
    {
        const qint64 hundredths = rate.scaled(2);
        if (const auto it = known_.constFind(hundredths); it != known_.constEnd())
            return *it;
        const QVariant found = stored(hundredths);
        int key = found.toInt();
        if (found.isNull()) {
            key = static_cast<int>(db::nextKey(tr_, QStringLiteral("KDVORAN")));
            db::Query::run(
                tr_,
                QStringLiteral("INSERT INTO KDVORAN (REFNO, VERGIADI, ORAN) "
                               "VALUES (:R, :V, :O)"),
                {{QStringLiteral("R"), key},
                 {QStringLiteral("V"),
                  platform::formatPlain(rate.toDouble()) + QStringLiteral("% KDV")},
                 {QStringLiteral("O"), db::Decimal::fromHundredths(hundredths).toVariant()}});
        }
        known_.insert(hundredths, key);
        return key;
    }

private:
    QVariant stored(qint64 hundredths)
    {
        return db::Query::scalar(
            tr_, QStringLiteral("SELECT FIRST 1 REFNO FROM KDVORAN WHERE ORAN = :O ORDER BY REFNO"),
            {{QStringLiteral("O"), db::Decimal::fromHundredths(hundredths).toVariant()}});
    }

    db::Transaction& tr_;
    QHash<qint64, int> known_;
};

// The reference lists the import finds its rows' names in, adding what is missing.
struct ReferenceLists
{
    explicit ReferenceLists(db::Transaction& tr)
        : groups(tr, QStringLiteral("STKGRP"), QStringLiteral("GRUPADI")),
          brands(tr, QStringLiteral("STKMRK"), QStringLiteral("MARKAADI")),
          units(tr, QStringLiteral("STKBIRIM"), QStringLiteral("BIRIM")), vat(tr)
    {
    }

    // Whether the (trimmed) row names a group, brand, unit or VAT rate not stored yet.
    bool wouldAdd(const stock::StockImportRow& row)
    {
        return (!row.GRUBU.isEmpty() && !groups.holds(row.GRUBU)) ||
               (!row.MARKA.isEmpty() && !brands.holds(row.MARKA)) ||
               (!row.BIRIMI.isEmpty() && !units.holds(row.BIRIMI)) ||
               (row.TKDV && !vat.holds(*row.TKDV)) || (row.PKDV && !vat.holds(*row.PKDV));
    }

    NamedRows groups;
    NamedRows brands;
    NamedRows units;
    VatRates vat;
};

// The currency of new price rows: that of the first price row when there is one and its
// currency is active, else the first active currency by key (an inactive currency is never
// given to a new price, as in the stock card and the quick grid).
QVariant priceCurrency(db::Transaction& tr)
{
    const QVariant used = db::Query::scalar(
        tr, QStringLiteral("SELECT D.REFNO FROM DOVIZTIP D WHERE D.AKTIF = 'E' AND D.REFNO = "
                           "(SELECT FIRST 1 F.DVZREFNO FROM SFIYAT F ORDER BY F.REFNO)"));
    if (!used.isNull())
        return used;
    const int base = core::baseCurrency(tr);
    return base > 0 ? QVariant(base) : QVariant();
}

} // namespace

namespace stockimport {

const QVector<TextField>& textFields()
{
    static const QVector<TextField> fields{
        {"BARKOD", 30, &stock::StockImportRow::BARKOD},
        {"STOK", 50, &stock::StockImportRow::STOK},
        {"GRUBU", 50, &stock::StockImportRow::GRUBU},
        {"MARKA", 50, &stock::StockImportRow::MARKA},
        {"BIRIMI", 10, &stock::StockImportRow::BIRIMI},
    };
    return fields;
}

const QVector<NumberField>& numberFields()
{
    static const QVector<NumberField> fields{
        {"TKDV", &stock::StockImportRow::TKDV},     {"PKDV", &stock::StockImportRow::PKDV},
        {"GS", &stock::StockImportRow::GS},         {"SFIYAT", &stock::StockImportRow::SFIYAT},
        {"MIKTAR", &stock::StockImportRow::MIKTAR}, {"MFIYAT", &stock::StockImportRow::MFIYAT},
    };
    return fields;
}

QString noPriceCurrencyMessage()
{
    return QStringLiteral("SFIYAT için aktif döviz tipi tanımlı değil");
}

std::optional<QString> rowProblem(const stock::StockImportRow& row)
{
    for (const TextField& f : textFields()) {
        if ((row.*f.member).size() > f.width)
            return QStringLiteral("%1 en çok %2 karakter olabilir")
                .arg(QLatin1String(f.name))
                .arg(f.width);
    }
    // A VAT rate is a percentage of the price, from 0 to 100; a rate outside would be created
    // as a new rate every document of the stock then takes.
    for (const NumberField& f : numberFields().mid(0, 2)) { // TKDV, PKDV
        const std::optional<db::Decimal>& rate = row.*f.member;
        if (rate && (rate->sign() < 0 || *rate > db::Decimal(100)))
            return QStringLiteral("%1 %2 geçerli bir KDV oranı değil (0 ile 100 arası olmalı)")
                .arg(QLatin1String(f.name), rate->toCText());
    }
    // Warranty months, prices and the opening quantity are never below 0.
    for (const NumberField& f : numberFields().mid(2)) { // GS, SFIYAT, MIKTAR, MFIYAT
        const std::optional<db::Decimal>& value = row.*f.member;
        if (value && value->sign() < 0)
            return QStringLiteral("%1 eksi olamaz (%2)")
                .arg(QLatin1String(f.name), value->toCText());
    }
    return std::nullopt;
}

ParsedFile parse(const QByteArray& bytes)
{
    const core::ImportTable table =
        core::splitImportText(core::decodeImportFile(bytes), FieldCount);
    ParsedFile parsed;
    parsed.errors = table.errors;
    for (const core::ImportLine& line : table.lines) {
        stock::StockImportRow row;
        row.line = line.number;
        for (int i = 0; i < TextFieldCount; ++i)
            row.*textFields().at(i).member = line.fields.at(i);
        std::optional<QString> problem = rowProblem(row);
        for (int i = 0; i < numberFields().size() && !problem; ++i) {
            const QString& text = line.fields.at(TextFieldCount + i);
            const core::ImportAmount amount = core::readImportAmount(text);
            if (amount.state == core::AmountState::Invalid)
                problem = QStringLiteral("%1 \"%2\" sayı olarak okunamıyor")
                              .arg(QLatin1String(numberFields().at(i).name), text);
            else if (amount.state == core::AmountState::Number)
                row.*numberFields().at(i).member = amount.value;
        }
        if (!problem)
            problem = rowProblem(row);
        if (problem)
            parsed.errors.append({line.number, *problem});
        else
            parsed.rows.append(row);
    }
    return parsed;
}

QStringList rightsNeeded(db::Transaction& tr, const QVector<stock::StockImportRow>& rows)
{
    QStringList ids{QStringLiteral("StokTanitFrm")};
    // A group, brand, unit or VAT rate the file names and the lists lack is added to the
    // lists: that is the stock parameters' work, whoever's window starts it.
    ReferenceLists lists(tr);
    if (std::any_of(rows.begin(), rows.end(), [&](const stock::StockImportRow& typed) {
            return lists.wouldAdd(core::withTrimmedTexts(typed, textFields()));
        }))
        ids << QStringLiteral("StkParamFrm");
    const auto any = [&](std::optional<db::Decimal> stock::StockImportRow::*field) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const stock::StockImportRow& r) { return (r.*field).has_value(); });
    };
    if (any(&stock::StockImportRow::SFIYAT))
        ids << QStringLiteral("SatFiyatFrm");
    if (any(&stock::StockImportRow::MIKTAR))
        ids << stock::docKindCommand(stock::DocKind::DepoGiris);
    return ids;
}

Outcome run(db::Transaction& tr, const QVector<stock::StockImportRow>& rows, int warehouse,
            const QDate& date)
{
    core::requireRights(rightsNeeded(tr, rows));
    db::TransactionScope scope(tr);
    ReferenceLists lists(tr);
    stock::StockCardStore cards(tr);
    const QVariant currency = priceCurrency(tr);
    db::Query price(tr);
    price.prepare(QStringLiteral("INSERT INTO SFIYAT (REFNO, STOKREFNO, SF1, SF2, SF3, SF4, "
                                 "DVZREFNO) VALUES (GEN_ID(SFIYAT_REFGEN, 1), :S, :SF1, 0, 0, 0, "
                                 ":D)"));

    stock::DepoHrkDocument entry;
    entry.kind = stock::DocKind::DepoGiris;
    Outcome outcome;
    for (const stock::StockImportRow& typed : rows) {
        const stock::StockImportRow row = core::withTrimmedTexts(typed, textFields());
        if (const std::optional<QString> problem = rowProblem(row))
            throw core::ImportError(row.line, *problem);
        stock::StockCardRecord card;
        card.STOKADI = row.STOK;
        if (!row.GRUBU.isEmpty())
            card.GRUPREFNO = lists.groups.keyOf(row.GRUBU);
        if (!row.MARKA.isEmpty())
            card.MARKAREFNO = lists.brands.keyOf(row.MARKA);
        if (!row.BIRIMI.isEmpty())
            card.BIRIMREFNO = lists.units.keyOf(row.BIRIMI);
        if (row.TKDV)
            card.TOPKDVREFNO = lists.vat.keyOf(*row.TKDV);
        if (row.PKDV)
            card.PERKDVREFNO = lists.vat.keyOf(*row.PKDV);
        card.GARANTI = row.GS.value_or(db::Decimal()); // months, not an amount
        card.BARKOD = row.BARKOD;
        // Documents find a stock by its barcode: one another card holds, or an earlier line of
        // the file took, is the line's error.
        if (const auto taken = cards.barcodeRefusal(row.BARKOD))
            throw core::ImportError(row.line, taken->message);
        const int stock = cards.save(card, std::nullopt);
        outcome.stocks.append(stock);
        if (row.SFIYAT) {
            // A price without a currency would be a row no price list shows: the line is
            // refused rather than its price lost.
            if (currency.isNull())
                throw core::ImportError(row.line, noPriceCurrencyMessage());
            price.bind(QStringLiteral("S"), stock);
            price.bind(QStringLiteral("SF1"), row.SFIYAT->toVariant());
            price.bind(QStringLiteral("D"), currency);
            price.exec();
        }
        if (row.MIKTAR && warehouse == 0)
            throw core::ImportError(row.line, QStringLiteral("stok miktarları için giriş deposu "
                                                             "seçilmemiş"));
        // A quantity of 0 moves nothing: the card comes in without an entry line.
        if (row.MIKTAR && !row.MIKTAR->isZero()) {
            stock::DepoHrkLine line;
            line.STOKREFNO = stock;
            line.MIKTAR = *row.MIKTAR;
            line.BFIYAT = row.MFIYAT.value_or(db::Decimal());
            line.GS = card.GARANTI.toVariant();
            line.EN = 0.0;
            line.BOY = 0.0;
            line.ADET = 0.0;
            line.SATIRNO = counts::asInt(entry.lines.size()) + 1;
            entry.lines.append(line);
        }
    }
    if (!entry.lines.isEmpty()) {
        const stock::StockMovementWriter::Options options =
            stock::StockMovementWriter::defaultOptions();
        stock::DepoHrkPosting posting(tr, options.colourSizeDetail);
        entry.header.EVRAKSERI = DocumentSeries;
        entry.header.EVRAKTARIHI = date;
        entry.header.HRKNEDENI = 1;
        entry.header.HEDEFDEPO = warehouse;
        entry.header.ACK = DocumentNote;
        // The import numbers its slip itself: one another terminal took meanwhile is passed
        // over for the next, never refused to the clerk who never typed it.
        const core::ChosenNumberSeries chosen{
            QStringLiteral("DEPOHRK"), depohrk::tipiOf(stock::DocKind::DepoGiris), DocumentSeries};
        outcome.depotDocument = core::saveWithFreeNumber(
            tr, chosen,
            [&] { return posting.nextNumber(stock::DocKind::DepoGiris, DocumentSeries); },
            [&](qint64 number) {
                entry.header.EVRAKNO = static_cast<double>(number);
                return posting.save(entry);
            });
    }
    scope.commit();
    return outcome;
}

} // namespace stockimport
