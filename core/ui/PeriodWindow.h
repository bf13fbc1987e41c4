#pragma once
// The frame of a report window over a date range: its header band, the "Tarih Aralığı" row with
// the two date boxes, and the pages under them. The windows differ in their pages only.
#include <QString>

class QDateEdit;
class QWidget;

namespace core {

// Lays the window out: the band with `title` and `subtitle`, the range row, `body` taking the
// height left, and `status` (the key hints) at the foot when there is one.
void layOutPeriodWindow(QWidget* window, const QString& title, const QString& subtitle,
                        QDateEdit* from, QDateEdit* to, QWidget* body, QWidget* status = nullptr);

// The boxes show the window's default range: its rule in the date settings, else the working
// date's month (mode 0) or year (mode 1).
void showDefaultRange(const QString& windowKey, int mode, QDateEdit* from, QDateEdit* to);

} // namespace core
