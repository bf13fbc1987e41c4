#pragma once
// Pieces every finance window shares: the status panels and the document buttons (the header
// band is core/FormHeader.h, the save and delete messages core/StandardMessages.h).
#include "core/StandardMessages.h"

#include <QString>
#include <QStringList>
#include <functional>

class QHBoxLayout;
class QWidget;
class QStatusBar;

// A status bar with one fixed panel per text.
QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent);

// What the buttons of a document window do.
struct DocumentActions
{
    std::function<void()> newDocument;    // "&Yeni"
    std::function<void()> deleteDocument; // "&Sil"
    std::function<void()> save;           // "&Kaydet"
    std::function<void()> cancelEdit;     // "Vazgeç"
    std::function<void()> refresh;        // "Yenile"
};

// The button row of a document window: "&Yeni", "&Sil", "&Kaydet" (object name SaveButton),
// "Vazgeç" and "Yenile" on the left, "Tamam", which closes the window, on the right. None is a
// default button, so Enter stays with the fields.
QHBoxLayout* makeDocumentButtons(QWidget* window, const DocumentActions& actions);
