/*
 * Shows the pages of a finished layout one at a time in a dialog with a button bar. The page and
 * zoom buttons end in showPage, which draws the current page as an image at the current
 * resolution, while the print and PDF buttons pass the whole set of pages to ReportRenderer. The
 * pages are held by the window itself, so the buttons work on the same pages for as long as it is
 * open.
 */
#include "platform/ui/report/ReportPreview.h"

#include "platform/ui/report/ReportRenderer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ReportPreview::ReportPreview(const ReportPages& pages, QWidget* parent)
    : QDialog(parent), pages_(pages)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // In a dialog a push button is auto-default unless told otherwise, and Enter could then
        // press the print button.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton* print = button(QStringLiteral("Yazdir"), QStringLiteral("Yazdır"));
    QPushButton* pdf = button(QStringLiteral("Pdf"), QStringLiteral("PDF"));
    QPushButton* first = button(QStringLiteral("IlkSayfa"), QStringLiteral("|<"));
    QPushButton* prior = button(QStringLiteral("OncekiSayfa"), QStringLiteral("<"));
    pageText_ = new QLabel(this);
    bar->addWidget(pageText_);
    QPushButton* next = button(QStringLiteral("SonrakiSayfa"), QStringLiteral(">"));
    QPushButton* last = button(QStringLiteral("SonSayfa"), QStringLiteral(">|"));
    QPushButton* in = button(QStringLiteral("Buyut"), QStringLiteral("+"));
    QPushButton* out = button(QStringLiteral("Kucult"), QStringLiteral("-"));
    bar->addStretch();
    QPushButton* close = button(QStringLiteral("Kapat"), QStringLiteral("Kapat"));
    layout->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget hands the label to the scroll area, which then owns
    // it.
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("Sayfa"));
    scroll_->setWidget(view_);
    layout->addWidget(scroll_);
    resize(900, 1000);

    connect(print, &QPushButton::clicked, this,
            [this] { ReportRenderer::print(pages_, this, true); });
    connect(pdf, &QPushButton::clicked, this, [this] { ReportRenderer::savePdf(pages_, this); });
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    // May ask for page -1, or below for one past the end; showPage brings the index back into
    // range.
    connect(prior, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(pages_.size() - 1); });
    connect(in, &QPushButton::clicked, this, [this] { zoom(1.25); });
    connect(out, &QPushButton::clicked, this, [this] { zoom(0.8); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    showPage(0);
}

void ReportPreview::showPage(int index)
{
    // Without pages the upper bound below would be -1 and there would be no page to index.
    if (pages_.isEmpty()) {
        pageText_->setText(QString());
        return;
    }
    // With 5 pages an index of 5 becomes 4, shown as "Sayfa 5 / 5".
    page_ = qBound(0, index, int(pages_.size()) - 1);
    view_->setPixmap(QPixmap::fromImage(ReportRenderer::pageImage(pages_[page_], dpi_)));
    // The scroll area does not resize its widget by default, so the label must take the new
    // pixmap's size itself.
    view_->adjustSize();
    pageText_->setText(QStringLiteral("Sayfa %1 / %2").arg(page_ + 1).arg(pages_.size()));
}

void ReportPreview::zoom(qreal factor)
{
    // Growing from 96 gives 120, 150, 187.5, about 234 and 293, then stops at 300.
    dpi_ = qBound(36.0, dpi_ * factor, 300.0);
    showPage(page_);
}
