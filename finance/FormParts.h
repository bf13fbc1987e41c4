#pragma once
// Pieces every finance window shares: the status panels and the standard save and delete
// messages of the program (the header band is core/FormHeader.h).
#include <QString>

class QWidget;
class QStatusBar;
#include <QStringList>

// A status bar with one fixed panel per text.
QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent);

void showSaveDone();                        // "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"
void showSaveError(const QString& error);   // "KAYIT İŞLEMİNDE HATA :" and the text
void showDeleteDone();                      // "SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"
void showDeleteError(const QString& error); // "SİLME İŞLEMİNDE HATA :" and the text
