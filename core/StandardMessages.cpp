#include "core/StandardMessages.h"

#include "core/MsgBox.h"

void showSaveDone()
{
    ShowMsgBox(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"), QStringLiteral("Tebrikler"));
}

void showSaveError(const QString& error)
{
    ShowMsgBox(QStringLiteral("KAYIT İŞLEMİNDE HATA :") + error, QStringLiteral("Dikkat"));
}

void showDeleteDone()
{
    ShowMsgBox(QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"), QStringLiteral("Tebrikler"));
}

void showDeleteError(const QString& error)
{
    ShowMsgBox(QStringLiteral("SİLME İŞLEMİNDE HATA :") + error, QStringLiteral("Dikkat"));
}
