#pragma once
// Pieces every finance window shares: the status panels (the header band is
// core/FormHeader.h, the save and delete messages core/StandardMessages.h).
#include "core/StandardMessages.h"

#include <QString>

class QWidget;
class QStatusBar;
#include <QStringList>

// A status bar with one fixed panel per text.
QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent);
