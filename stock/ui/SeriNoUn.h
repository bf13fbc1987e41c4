#pragma once
// TSeriNoFrm ("Ürün Seri Numaraları"): the serial numbers of the serial-tracked lines of one
// saved document, typed row by row (one row per unit) and checked as they are typed. "Tamam"
// or closing writes them in the window's own unit of work (SerialEntry) and commits it; a
// failure is told and keeps nothing. F11 picks an in-stock number (TSeriSecFrm).
#include "stock/SerialNumbers.h"

#include <QDialog>
#include <functional>

namespace db {
class Database;
}
class QTableWidget;

class TSeriNoFrm : public QDialog
{
    Q_OBJECT
public:
    // The document whose numbers are typed, handed over by the opener.
    struct Options
    {
        serial::Kind docKind = serial::Kind::Entry;
        int docRefNo = 0;
        int mode = 1;        // 1 waybill or invoice, 2 warehouse exit, 3 warehouse entry
        int depotRefNo = 0;  // the document's warehouse the units enter or leave
        int docTypeCode = 0; // mode 1: the trade window that opened it
    };

    // lines: the opener's lines in their order.
    TSeriNoFrm(db::Database& db, const QVector<stock::SerialSourceLine>& lines,
               const Options& options, QWidget* parent = nullptr);
    ~TSeriNoFrm() override;

    const Options& options() const { return options_; }

    // Reads the document's numbers and builds the rows; false (after the message) when the
    // table cannot be read.
    bool load();
    // Types a number into a row as the grid does (checks, messages).
    void typeSerial(int row, const QString& number);
    // "Tamam": writes and commits; true when saved (the window then closes).
    bool saveAndClose();
    // F11: the in-stock numbers of the current row's stock.
    void pickSerial();

    QTableWidget* grid() const { return grid_; }
    const stock::SerialEntry& entry() const { return *entry_; }

    // How the openers run the loaded window (modally); tests replace it.
    static std::function<void(TSeriNoFrm&)>& runner();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void showRows();

    db::Database& db_;
    const Options options_;
    std::unique_ptr<stock::SerialEntry> entry_;
    QVector<stock::SerialSourceLine> lines_;
    QTableWidget* grid_ = nullptr;
    bool filling_ = false;
    bool saved_ = false;
};
