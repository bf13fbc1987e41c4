/*
 * Shows the picture and the feature text of one stock, read-only. The constructor only lays out
 * the widgets; the record is read in showEvent, so each showing queries again for the stock key
 * fixed at construction.
 */
#include "stock/ui/StkDetayUn.h"

#include "stock/StockLookups.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TStkDetayFrm::TStkDetayFrm(db::Transaction& tr, int stockRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), stockRefNo_(stockRefNo)
{
    setObjectName(QStringLiteral("StkDetayFrm"));
    setWindowTitle(QStringLiteral("Stok Detay Bilgisi"));
    setWindowFlag(Qt::Tool);
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("RESIM"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(320, 240);
    picture_->setFrameShape(QFrame::StyledPanel);
    features_ = new QPlainTextEdit;
    features_->setObjectName(QStringLiteral("OZELLIK"));
    features_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 1);
    layout->addWidget(features_);
}

void TStkDetayFrm::showEvent(QShowEvent* event)
{
    const auto rows = StockLookups::details(tr_, stockRefNo_);
    const QByteArray jpeg = rows.isEmpty() ? QByteArray() : rows[0]["RESIM"].toByteArray();
    QPixmap pixmap;
    // A missing record, an empty picture field and data Qt cannot decode all end in the same
    // notice text. Scaling keeps the proportions within 320 by 240, so a 640 by 240 picture
    // becomes 320 by 120.
    if (!jpeg.isEmpty() && pixmap.loadFromData(jpeg))
        picture_->setPixmap(
            pixmap.scaled(picture_->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        picture_->setText(QStringLiteral("Ürün Resmi Yok"));
    features_->setPlainText(rows.isEmpty() ? QString() : rows[0]["OZELLIK"].toString());
    QDialog::showEvent(event);
}
