#include "stock/ui/FiyatGorUn.h"

#include "core/Session.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "stock/SalePrices.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFiyatGorFrm::TFiyatGorFrm(Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("FiyatGorFrm"));
    setWindowTitle(QStringLiteral("Stok Satış Fiyatları"));
    auto* layout = new QFormLayout(this);
    const int stock = session().DialogRefNo;
    session().DialogPrice = 0;
    const QVariant name =
        Query::scalar(tr_, QStringLiteral("SELECT STOKADI FROM STOK WHERE REFNO = :REFNO"),
                      {{QStringLiteral("REFNO"), stock}});
    layout->addRow(QStringLiteral("Stok"), new QLabel(name.toString(), this));
    const auto row = SalePrices::forStock(tr_, stock);
    for (int i = 0; i < 4; ++i) {
        prices_[i] = new QLineEdit(this);
        prices_[i]->setReadOnly(true);
        prices_[i]->setObjectName(QStringLiteral("Fiyat%1").arg(i + 1));
        if (row)
            prices_[i]->setText(formatFixed(row->SF[i], 2));
        prices_[i]->installEventFilter(this);
        layout->addRow(QStringLiteral("Fiyat (%1)").arg(i + 1), prices_[i]);
    }
    const QVariant currency =
        row ? Query::scalar(tr_, QStringLiteral("SELECT ADI FROM DOVIZTIP WHERE REFNO = :R"),
                            {{QStringLiteral("R"), row->DVZREFNO}})
            : QVariant();
    layout->addRow(QStringLiteral("Para Birimi"), new QLabel(currency.toString(), this));
    layout->addRow(new QLabel(QStringLiteral("Seçeceğiniz Fiyat Üzerinde Çift Tıklayınız"), this));
}

void TFiyatGorFrm::choose(int index)
{
    // The shared dialog value is still binary; the exact price enters it here.
    session().DialogPrice =
        SalePrices::viewerPrice(tr_, session().DialogRefNo, index, session().WorkDate).toDouble();
    accept();
}

bool TFiyatGorFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 4; ++i) {
            if (watched == prices_[i]) {
                choose(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
