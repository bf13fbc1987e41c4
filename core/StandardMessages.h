#pragma once
// The standard outcome messages of every save and delete in the suite, so each
// window says them the same way.
#include <QString>

void showSaveDone(); // "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI" under "Tebrikler"
void showSaveError(const QString& error); // "KAYIT İŞLEMİNDE HATA :" and the text, "Dikkat"
void showDeleteDone(); // "SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI" under "Tebrikler"
void showDeleteError(const QString& error); // "SİLME İŞLEMİNDE HATA :" and the text, "Dikkat"
