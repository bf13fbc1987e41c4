#pragma once
// The panels the waybill and invoice window shows over its lines: the line discount, the
// line's VAT rate, the colour/size detail and the missing deliveries. Each edits one line (or
// the lines) through DocumentLines and hides itself when done.
#include "db/Decimal.h"
#include "stock/ui/ColourSizeEntry.h"

#include <QFrame>

namespace trade {
class DocumentLines;
class LineLookups;
} // namespace trade
class QLabel;
class QLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}

// " İskonto İşlemleri ".
class LineDiscountPanel : public QFrame
{
    Q_OBJECT
public:
    LineDiscountPanel(trade::DocumentLines& lines, QWidget* parent);
    void open(int row);
    // Leaving "İskonto Oranı (%)".
    bool applyText(const QString& text);
    QLineEdit* priceEdit() const { return price_; }
    QLineEdit* textEdit() const { return text_; }
    QLineEdit* discountedEdit() const { return discounted_; }
signals:
    void finished();

private:
    void recompute();
    trade::DocumentLines& lines_;
    int row_ = -1;
    QLineEdit* price_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLineEdit* discounted_ = nullptr;
    QLabel* quantity_ = nullptr;
    QLabel* amount_ = nullptr;
};

// " KDV Oranı ".
class LineVatPanel : public QFrame
{
    Q_OBJECT
public:
    LineVatPanel(trade::DocumentLines& lines, const trade::LineLookups& lookups, QWidget* parent);
    void open(int row);
    QLineEdit* rateEdit() const { return rate_; }
signals:
    void finished();

private:
    trade::DocumentLines& lines_;
    const trade::LineLookups& lookups_;
    int row_ = -1;
    QLabel* stockRate_ = nullptr;
    QLineEdit* rate_ = nullptr;
};

// " Renk/Beden Detayı " on a document line: the shared panel reading and writing the line's
// splits through DocumentLines.
class ColourSizePanel : public ColourSizeEntry
{
    Q_OBJECT
public:
    ColourSizePanel(trade::DocumentLines& lines, db::Transaction& tr, QWidget* parent);
    void open(int row, bool colour, bool size);
signals:
    void finished();

private:
    trade::DocumentLines& lines_;
    int row_ = -1;
};

// " Eksis Teslimat Bilgileri ".
class MissingDeliveryPanel : public QFrame
{
    Q_OBJECT
public:
    MissingDeliveryPanel(trade::DocumentLines& lines, QWidget* parent);
    void open();
    void setMissing(int row, const db::Decimal& quantity);
    QTableWidget* grid() const { return grid_; }

private:
    trade::DocumentLines& lines_;
    QTableWidget* grid_ = nullptr;
    QList<int> rows_;
};
