#pragma once
// Writes the STKHAREKET rows of one document. Every document that moves stock saves its
// lines through here: the document's old rows (named by header key and kind) are deleted
// and the current lines inserted, with their colour/size splits, in one unit of work.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace stock {

// The identity every row of a document copies from its header.
struct StockDocument
{
    int EVRAKREFNO = 0; // key of the header row
    QString EVRAKTIPI;  // one of stockkind::all()
    QString EVRAKSERI;
    double EVRAKNO = 0;
    QDate EVRAKTARIHI;
};

// One colour/size share of a line (RENBEDHRK); 0 = no colour or no size.
struct ColourSizeSplit
{
    int RENKREFNO = 0;
    int BEDENREFNO = 0;
    db::Decimal MIKTAR;
};

// One document line. Warehouses are 0 when empty; optional columns stay NULL while their
// QVariant is invalid.
struct StockMovementLine
{
    QString TIPI; // stockkind::in(), out() or transfer()
    int KABULDEPO = 0;
    int VERENDEPO = 0;
    int STOKREFNO = 0;
    db::Decimal MIKTAR;
    db::ExactDouble BFIYAT; // as its DOUBLE PRECISION column holds it
    QVariant KDVORAN;
    QVariant GS;
    QVariant ISKONTO;
    QString MIKTARHESAP;
    QVariant EN;
    QVariant BOY;
    QVariant ADET;
    QVariant GEOMETRI;
    QVariant YATCAP;
    QVariant DIKCAP;
    QVariant ALCEV;
    QVariant EMIKTAR;
    QVector<ColourSizeSplit> splits;
};

// A slip's line moves a quantity in the direction of its slip's kind: a quantity below 0 is
// refused with this ("MİKTAR SIFIRDAN KÜÇÜK OLAMAZ !!").
QString negativeQuantityMessage();

// A line of a document at its row (0 up) that the clerk typed into (a stock, a quantity, a
// price) but left without its stock or at quantity 0 is refused naming its row: a movement is
// stored only for a line with both, and such a line had been left out of a save that said it
// succeeded. A row nothing was typed into is no line and passes.
std::optional<core::Refusal> typedLineRefusal(int row, int stockRefNo, const db::Decimal& quantity,
                                              const db::ExactDouble& price);

class StockMovementWriter
{
public:
    struct Options
    {
        // Warehouse and trade documents store no row for a line nothing was typed into and
        // refuse a typed line without a stock or with quantity 0 (typedLineRefusal, naming its
        // place among the lines handed in); consignment and production store every line.
        bool skipEmptyLines = true;
        // The company keeps colour or size detail (RENKVAR or BEDENVAR is 1).
        bool colourSizeDetail = false;
    };

    // The writer prepares its statements on first use and keeps them for its lifetime, so
    // one writer saving many documents prepares each statement once.
    explicit StockMovementWriter(db::Transaction& tr);
    ~StockMovementWriter();
    StockMovementWriter(const StockMovementWriter&) = delete;
    StockMovementWriter& operator=(const StockMovementWriter&) = delete;

    // Options with colourSizeDetail taken from the session's company settings.
    static Options defaultOptions(bool skipEmptyLines = true);

    // Deletes the rows of the document with this header key and any of the kinds; their
    // colour/size splits go with them.
    void deleteDocument(int evrakRefNo, const QVector<DocKind>& kinds);
    void deleteDocument(int evrakRefNo, DocKind kind)
    {
        deleteDocument(evrakRefNo, QVector<DocKind>{kind});
    }

    // Inserts one row per line (see Options) and returns the keys of the stored rows.
    QVector<int> insertLines(const StockDocument& doc, const QVector<StockMovementLine>& lines,
                             const Options& options);

    // Delete, then insert, in one unit of work that joins an outer one (the header save).
    QVector<int> rewriteDocument(const StockDocument& doc, const QVector<StockMovementLine>& lines,
                                 const Options& options);

    // Whether a line is stored under skipEmptyLines: it has its stock and a quantity.
    static bool isStorable(const StockMovementLine& line);

private:
    // The rows of the document stored under any of these EVRAKTIPI texts.
    void deleteRows(int evrakRefNo, const QStringList& storedKinds);
    void insertSplits(int movementRefNo, const StockMovementLine& line);

    db::Transaction& tr_;
    std::unique_ptr<db::Query> insert_;
    std::unique_ptr<db::Query> splits_;
    std::unique_ptr<db::Query> delete_;
    int deleteKinds_ = 0; // how many kinds delete_ was prepared for
};

} // namespace stock
