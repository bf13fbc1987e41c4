/*
 * Makes a coloured band holding a title and a subtitle, and gives access to its layout so that a
 * window can add to it.
 */
#include "core/ui/FormHeader.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget* makeHeaderBand(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("HeaderPanel"));
    band->setAutoFillBackground(true);
    // The "#HeaderPanel" selectors match by object name, so the name set above must stay the same
    // or the band loses its colours.
    band->setStyleSheet(QStringLiteral("#HeaderPanel { background: #1f4e79; }"
                                       "#HeaderPanel QLabel { color: white; }"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(10, 6, 6, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* top = new QLabel(title, band);
    top->setObjectName(QStringLiteral("HeaderTitle"));
    QFont f = top->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    top->setFont(f);
    auto* bottom = new QLabel(subtitle, band);
    bottom->setObjectName(QStringLiteral("HeaderSubtitle"));
    texts->addWidget(top);
    texts->addWidget(bottom);
    // The stretch of 1 lets the texts take the spare width, which pushes a widget added later to
    // the right edge.
    row->addLayout(texts, 1);
    return band;
}

QBoxLayout* headerBandLayout(QWidget* band)
{
    return qobject_cast<QBoxLayout*>(band->layout());
}
