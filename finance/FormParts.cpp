/*
 * Builds a row of framed text panels for a window's bottom edge and shows fixed Turkish result
 * messages after a save or delete, with the title "Tebrikler" for success and "Dikkat" for an
 * error.
 */
#include "finance/FormParts.h"

#include "core/MsgBox.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>

QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent)
{
    // The parent owns the bar and the bar owns its labels, so callers delete nothing.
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
