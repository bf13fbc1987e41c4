#pragma once
// The lookups a document window keeps open: stock cards with their VAT rates and units,
// accounts with their price group, and warehouses. Refreshed as a whole.
#include "db/Decimal.h"
#include "stock/StockNameEntry.h"

#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace trade {

struct LineStock
{
    int REFNO = 0;
    QString STOKADI;
    QString BARKOD;
    int BIRIMREFNO = 0;
    QString BIRIM;
    double GARANTI = 0;       // warranty term, a count
    db::Decimal perakendeKdv; // ORAN of PERKDVREFNO
    db::Decimal toptanKdv;    // ORAN of TOPKDVREFNO
    int SERITAKIP = 0;
    int RENKTAKIP = 0;
    int BEDENTAKIP = 0;

    // The card's VAT rate by trade type ("P" retail, otherwise wholesale).
    db::Decimal vatRate(const QString& tope) const
    {
        return tope == QLatin1String("P") ? perakendeKdv : toptanKdv;
    }
};

struct LineAccount
{
    int REFNO = 0;
    QString UNVANI;
    int SFGRUBU = 0; // price group of the account's group; 0 without a group
};

struct LineDepot
{
    int REFNO = 0;
    QString DEPOADI;
};

class LineLookups
{
public:
    void refresh(db::Transaction& tr);

    const QList<LineStock>& stocks() const { return stocks_; }
    const QList<LineAccount>& accounts() const { return accounts_; }
    const QList<LineDepot>& depots() const { return depots_; }

    const LineStock* stock(int refNo) const;
    // The stock whose barcode equals the text, both sides upper-cased the Turkish way.
    const LineStock* stockByBarcode(const QString& barcode) const;
    // What a clerk types into a line's "Stok Adı": the first stock (by name) whose name starts
    // with the text, else the stock whose barcode it is (a barcode typed into the name column);
    // null for an empty text or when neither is found.
    const LineStock* stockByNameOrBarcode(const QString& typed) const;
    const LineAccount* account(int refNo) const;
    QString depotName(int refNo) const;

private:
    QList<LineStock> stocks_;
    QList<LineAccount> accounts_;
    QList<LineDepot> depots_;
    QHash<int, int> stockIndex_;
    QHash<QString, int> barcodeIndex_;
    QHash<int, int> accountIndex_;
};

// Told as every document grid tells it (stock/StockNameEntry.h).
using stock::stockNotFoundMessage;

} // namespace trade
