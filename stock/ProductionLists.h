#pragma once
// The production documents and recipes the production windows list and offer, each row with
// the named columns of its statement, in the statement's order.
#include <QDate>
#include <QList>
#include <QVariantMap>

class Transaction;

namespace ProductionLists {

// The recipes' products by stock name: REFNO (the recipe), STOKREFNO, STOKADI, BIRIM.
QList<QVariantMap> recipeProducts(Transaction& tr);
// The recipes for the recipe list by stock name: REFNO, STOKADI, GRUPADI, URETIMMIKTARI.
QList<QVariantMap> recipes(Transaction& tr);

// Shipments to production dated in the range by date, series and number: REFNO, TARIH,
// EVRAKSERI, EVRAKNO, ACK and DONUS, the date of the shipment's first result slip.
QList<QVariantMap> shipments(Transaction& tr, const QDate& from, const QDate& to);
// Every shipment by series and number: REFNO, EVRAKSERI, EVRAKNO.
QList<QVariantMap> shipmentChoices(Transaction& tr);

// Result slips dated in the range by date, series and number: REFNO, EVRTARIHI, EVRSERI,
// EVRNO, ACIKLAMA and the shipment's EVRAKSERI, EVRAKNO, TARIH (null without one).
QList<QVariantMap> results(Transaction& tr, const QDate& from, const QDate& to);

// Non-standard production documents dated in the range by date: REFNO, TARIH, EVRSERI,
// EVRNO, ACK.
QList<QVariantMap> nonStandardDocuments(Transaction& tr, const QDate& from, const QDate& to);

} // namespace ProductionLists
