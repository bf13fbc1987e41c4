#pragma once
// The preview window "Baskı Önizleme": one page at a time, drawn when it is shown (so a long
// report opens at once), with page buttons, zoom, print and PDF.
#include "platform/report/ReportPage.h"

#include <QDialog>

class QLabel;
class QScrollArea;
class QSpinBox;

class ReportPreview : public QDialog
{
public:
    ReportPreview(const ReportPages& pages, QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    void showPage(int index);
    QLabel* pageView() const { return view_; }

private:
    void zoom(qreal factor);

    ReportPages pages_;
    int page_ = 0;
    qreal dpi_ = 96;
    QLabel* view_ = nullptr;
    QLabel* pageText_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};
