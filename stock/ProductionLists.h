#pragma once
// The production documents and recipes the production windows list and offer, each row with
// the named columns of its statement, in the statement's order.
#include "stock/ProductionChoices.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace db {
class Transaction;
}

namespace ProductionLists {

// A row of a document list as the window shows it: its key and the texts of its columns.
struct ListRow
{
    int key = 0;
    QStringList cells;
};

// Every stock card by name (then key) with its unit and barcode.
QList<production::StockChoice> stocks(db::Transaction& tr);
// Every warehouse by name (then key): key and name.
QList<std::pair<int, QString>> depots(db::Transaction& tr);

// The recipes' products by stock name: REFNO (the recipe), STOKREFNO, STOKADI, BIRIM.
QList<QVariantMap> recipeProducts(db::Transaction& tr);
// The recipes for the recipe list by stock name: REFNO, STOKADI, GRUPADI, URETIMMIKTARI.
QList<QVariantMap> recipes(db::Transaction& tr);

// Shipments to production dated in the range by date, series and number: REFNO, TARIH,
// EVRAKSERI, EVRAKNO, ACK and DONUS, the date of the shipment's first result slip.
QList<QVariantMap> shipments(db::Transaction& tr, const QDate& from, const QDate& to);
// Every shipment by series and number: REFNO, EVRAKSERI, EVRAKNO.
QList<QVariantMap> shipmentChoices(db::Transaction& tr);

// Result slips dated in the range by date, series and number: REFNO, EVRTARIHI, EVRSERI,
// EVRNO, ACIKLAMA and the shipment's EVRAKSERI, EVRAKNO, TARIH (null without one).
QList<QVariantMap> results(db::Transaction& tr, const QDate& from, const QDate& to);

// Non-standard production documents dated in the range by date: REFNO, TARIH, EVRSERI,
// EVRNO, ACK.
QList<QVariantMap> nonStandardDocuments(db::Transaction& tr, const QDate& from, const QDate& to);

// The lists as shown: dates "dd.MM.yyyy", document numbers whole, quantities ",0.00###".
// Recipes: group, product, batch quantity.
QList<ListRow> recipeRows(db::Transaction& tr);
// Shipments: date, series, number, description, date of the first result.
QList<ListRow> shipmentRows(db::Transaction& tr, const QDate& from, const QDate& to);
// Shipments to choose for a result: "series number".
QList<ListRow> shipmentChoiceRows(db::Transaction& tr);
// Result slips: date, series, number, description, the shipment's date, series and number.
QList<ListRow> resultRows(db::Transaction& tr, const QDate& from, const QDate& to);
// Non-standard production documents: date, series, number, description.
QList<ListRow> nonStandardRows(db::Transaction& tr, const QDate& from, const QDate& to);

} // namespace ProductionLists
