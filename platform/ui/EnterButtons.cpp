/*
 * Switches off autoDefault on a window's push buttons, sparing the default button and those with a
 * known confirming caption.
 */
#include "platform/ui/EnterButtons.h"

#include <QPushButton>
#include <QStringList>

bool isConfirmCaption(const QString& caption)
{
    static const QStringList captions = {
        QStringLiteral("Kaydet"),  QStringLiteral("Tamam"),    QStringLiteral("Onay"),
        QStringLiteral("Onayla"),  QStringLiteral("Evet"),     QStringLiteral("Seç"),
        QStringLiteral("Kabul"),   QStringLiteral("Uygula"),   QStringLiteral("Listele"),
        QStringLiteral("Raporla"), QStringLiteral("Filtrele"), QStringLiteral("Analizi Başlat")};
    // The whole caption must match: "&kaydet" does, "Kaydet ve Kapat" does not.
    return captions.contains(QString(caption).remove(u'&').trimmed(), Qt::CaseInsensitive);
}

void keepEnterForConfirmButtons(QWidget* window)
{
    if (!window)
        return;
    // Reaches nested buttons too, but only those that exist at the call.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->isDefault() || isConfirmCaption(button->text()))
            continue;
        button->setAutoDefault(false);
    }
}
