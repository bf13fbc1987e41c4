#pragma once
// Pieces every finance window shares: the two-line header band and the standard save and
// delete messages of the program.
#include <QString>

class QWidget;
class QStatusBar;
#include <QStringList>

// The coloured band at the top of a window with a bold title and a smaller subtitle.
QWidget* makeFormHeader(const QString& title, const QString& subtitle, QWidget* parent);
// A status bar with one fixed panel per text.
QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent);

void showSaveDone();                        // "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"
void showSaveError(const QString& error);   // "KAYIT İŞLEMİNDE HATA :" and the text
void showDeleteDone();                      // "SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"
void showDeleteError(const QString& error); // "SİLME İŞLEMİNDE HATA :" and the text
