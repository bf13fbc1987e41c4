#include "finance/FormParts.h"

#include "core/MsgBox.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

QWidget* makeFormHeader(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("HeaderPanel"));
    band->setFrameShape(QFrame::StyledPanel);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("#HeaderPanel { background: #1f4e79; }"
                                       "#HeaderPanel QLabel { color: white; }"));
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(2);
    auto* top = new QLabel(title, band);
    top->setObjectName(QStringLiteral("HeaderTitle"));
    QFont f = top->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    top->setFont(f);
    auto* bottom = new QLabel(subtitle, band);
    bottom->setObjectName(QStringLiteral("HeaderSubtitle"));
    layout->addWidget(top);
    layout->addWidget(bottom);
    return band;
}

QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent)
{
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    for (const QString& text : texts) {
        auto* panel = new QLabel(text, bar);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
    }
    return bar;
}

void showSaveDone()
{
    ShowMsgBox(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"), QStringLiteral("Tebrikler"));
}

void showSaveError(const QString& error)
{
    ShowMsgBox(QStringLiteral("KAYIT İŞLEMİNDE HATA : ") + error, QStringLiteral("Dikkat"));
}

void showDeleteDone()
{
    ShowMsgBox(QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"), QStringLiteral("Tebrikler"));
}

void showDeleteError(const QString& error)
{
    ShowMsgBox(QStringLiteral("SİLME İŞLEMİNDE HATA : ") + error, QStringLiteral("Dikkat"));
}
