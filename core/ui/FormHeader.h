#pragma once
// The coloured band at the top of the core's windows: a bold title over a smaller line.
#include <QString>

class QBoxLayout;
class QWidget;

QWidget* makeHeaderBand(const QString& title, const QString& subtitle, QWidget* parent);

// The layout of the band, for a button at its right edge ("Pencereyi Gizle").
QBoxLayout* headerBandLayout(QWidget* band);
