/*
 * Shows a stock's four sale prices and its currency in a modal dialog, and hands back the price
 * the user double-clicks. askPrice runs the dialog, eventFilter turns the double-click into a
 * price number, and choose looks that price up and closes the dialog.
 */
#include "stock/ui/FiyatGorUn.h"

#include "core/MasterLookups.h"
#include "core/Session.h"
#include "platform/DecimalText.h"
#include "stock/SalePrices.h"
#include "stock/StockLookups.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFiyatGorFrm::TFiyatGorFrm(db::Transaction& tr, int stockRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), stock_(stockRefNo)
{
    setObjectName(QStringLiteral("FiyatGorFrm"));
    setWindowTitle(QStringLiteral("Stok Satış Fiyatları"));
    auto* layout = new QFormLayout(this);
    const QString name = StockLookups::stockName(tr_, stock_);
    layout->addRow(QStringLiteral("Stok"), new QLabel(name, this));
    const auto row = SalePrices::forStock(tr_, stock_);
    for (int i = 0; i < 4; ++i) {
        prices_[i] = new QLineEdit(this);
        prices_[i]->setReadOnly(true);
        prices_[i]->setObjectName(QStringLiteral("Fiyat%1").arg(i + 1));
        // Without a price record the boxes and the currency stay empty.
        if (row)
            prices_[i]->setText(platform::formatFixed(row->SF[i], 2));
        // QLineEdit has no double-click signal, so the dialog watches the boxes' events itself.
        prices_[i]->installEventFilter(this);
        layout->addRow(QStringLiteral("Fiyat (%1)").arg(i + 1), prices_[i]);
    }
    const QString currency = row ? lookups::currencyName(tr_, row->DVZREFNO) : QString();
    layout->addRow(QStringLiteral("Para Birimi"), new QLabel(currency, this));
    layout->addRow(new QLabel(QStringLiteral("Seçeceğiniz Fiyat Üzerinde Çift Tıklayınız"), this));
}

std::optional<db::Decimal> TFiyatGorFrm::askPrice(db::Transaction& tr, int stockRefNo,
                                                  QWidget* parent)
{
    TFiyatGorFrm viewer(tr, stockRefNo, parent);
    viewer.exec();
    return viewer.chosenPrice();
}

// index counts from 1, as the labels do. The price is looked up for the session's work date, not
// read back from the box's rounded text.
void TFiyatGorFrm::choose(int index)
{
    chosen_ = SalePrices::viewerPrice(tr_, stock_, index, core::session().WorkDate);
    accept();
}

bool TFiyatGorFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 4; ++i) {
            if (watched == prices_[i]) {
                // The first box, i = 0, asks for price 1. Returning true keeps the double-click
                // from also selecting text in the box.
                choose(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
