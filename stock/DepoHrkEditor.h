#pragma once
// What the warehouse document window does, without widgets: the document in memory, its
// lines with the stock's name, unit, barcode and serial flag, numbering and opening by
// number, loading, the save and delete with their checks, the serial completeness and the
// entry lock. What it has to tell it keeps for the window (takeTold) or hands over as a
// question. The window (TDepoHrkFrm) shows it; tests drive it directly.
#include "core/CompanySettings.h"
#include "core/EditGuard.h"
#include "core/FormulaQuantity.h"
#include "core/Question.h"
#include "core/Refusal.h"
#include "core/SeriesNumberEntry.h"
#include "core/Told.h"
#include "db/Decimal.h"
#include "stock/DepoHrkDocument.h"
#include "stock/SerialNumbers.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

// One line as the grid shows it.
struct DepoHrkGridLine
{
    DepoHrkLine line;
    QString STOKADILOOK;
    QString BIRIM;
    QString BARKOD;
    bool SERITAKIP = false;
    // Quantity x price, rounded once to four decimals; while the quantity is its formula's
    // exact result rounded, that result x price (core/FormulaQuantity).
    db::Decimal TUTAR() const
    {
        return core::storedLineAmount(line.BFIYAT, line.MIKTAR, line.MIKTARHESAP);
    }
};

class DepoHrkEditor
{
public:
    DepoHrkEditor(db::Transaction& tr, stock::DocKind kind,
                  const core::CompanySettingsRecord& settings);

    stock::DocKind kind() const { return kind_; }
    QString kindText() const { return stock::docKindText(kind_); }
    DepoHrkHeader& header() { return header_; }
    const DepoHrkHeader& header() const { return header_; }
    QVector<DepoHrkGridLine>& lines() { return lines_; }
    bool saved() const { return header_.REFNO > 0; }
    // "&Kaydet" and "&Sil" allowed (not an entry whose serials have left stock).
    bool editable() const { return editable_; }
    // The red notice label ("" for none).
    QString notice() const { return notice_; }

    // "&Yeni": an empty document dated workDate with the default warehouse.
    void newDocument(const QDate& workDate);
    // Opens a stored document; false when there is none.
    bool open(int refNo);

    // Leaving the series box of a new document: the next number of the series, unless the
    // number box holds a number the clerk typed (core/SeriesNumberEntry's ProposedNumber).
    void numberDocument();
    // Leaving the number box: an empty number is proposed; a stored number of the series and
    // kind opens that document. True when a document was opened.
    bool numberEntered();

    // Line edits; the returned text is a warning for "DİKKAT" (the line is kept).
    int appendLine();
    std::optional<QString> chooseStock(int row, int stockRefNo);
    // Barcode typed: false (and the barcode cleared) when no stock has it.
    bool barcodeEntered(int row, const QString& barcode);
    // The stock whose barcode it is; 0 for none.
    int stockOfBarcode(const QString& barcode) const;
    std::optional<QString> setQuantity(int row, const db::Decimal& quantity);
    void setPrice(int row, const db::ExactDouble& price);
    void setFormula(int row, const QString& formula);
    void setMeasures(int row, const QVariant& en, const QVariant& boy, const QVariant& adet);
    void removeLine(int row);
    db::Decimal total() const;

    // Colour/size detail of a line: the columns its splits take (each only while both the
    // company and the line's stock track it); nullopt when the line takes no splits.
    struct SplitColumns
    {
        bool colour = false;
        bool size = false;
    };
    std::optional<SplitColumns> splitColumns(int row) const;
    // The splits confirmed in the panel; the quantity becomes their sum when it differs.
    std::optional<QString> setSplits(int row, const QVector<ColourSizeSplit>& splits);

    // Serial completeness (only with SERIKONTROL): the red blinking warning is due.
    bool serialWarning() const;
    // Rereads the document's serial count (after the serial window).
    void rereadSerials();
    // The serial window's source lines and the warehouse its units enter or leave.
    QVector<SerialSourceLine> serialLines() const;
    int serialDepot() const;
    serial::Kind serialKind() const;

    // "&Kaydet": checks, writes in one unit of work, says the outcome. True when saved. A
    // refusal of the checks is kept to be told (takeTold).
    bool save();
    // "&Sil" after the questions: deletes in one unit of work, says the outcome.
    bool remove();
    // The question of "&Sil" goes to `ask`, after the notice of serial units the document
    // issued (kept to be told first); true when the user confirmed.
    bool confirmRemove(const std::function<bool(const core::Question&)>& ask) const;

    // Ctrl+O: a document without a key must be saved first; asks, saves on Yes. True when
    // the document has a key afterwards.
    bool ensureSavedForLogVolumes(const std::function<bool(const core::Question&)>& ask);

    // What the calls since the last take have to tell the clerk, in the order it arose; the
    // window tells it (core::showRefusals) and the list empties.
    QList<core::Refusal> takeTold();

private:
    void fillStock(DepoHrkGridLine& l);
    db::Decimal available(int stockRefNo) const;
    bool checksAvailability() const;

    db::Transaction& tr_;
    core::ProposedNumber proposal_;
    stock::DocKind kind_;
    core::CompanySettingsRecord settings_;
    DepoHrkHeader header_;
    QVector<DepoHrkGridLine> lines_;
    int nextSatirNo_ = 1;
    bool editable_ = true;
    core::EditGuard guard_; // a restricted clerk corrects only the document just saved
    QString notice_;
    int serialCount_ = 0;
    mutable core::Told told_; // a const check keeps what it tells too
};

// The availability texts.
QString notInStockWarning(); // "SEÇTİĞİNİZ ÜRÜN STOKLARDA MEVCUT DEĞİL ! LÜTFEN DİKKAT EDİNİZ"
QString notEnoughWarning();   // "STOKLARDA BU MİKTARDA ÜRÜN YOK ! LÜTFEN DİKKAT EDİNİZ"
QString serialsLeftNotice();  // "Bu Evrakta Girilen Seri Numaralı Ürünlerin Çıkışı Var..."
QString serialsMissingText(); // "Ürün Kalemlerine Ait Seri Numaraları Henüz Tamamlanmadı !"

} // namespace stock
