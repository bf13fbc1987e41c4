#pragma once
// TEtiketFrm ("Etiket Basımı"): the measure labels of an order's pieces (EtiketTmp), one per
// piece, with a note the clerk may type; "Etiket Yazdır" (F8) prints them through
// ".\FRF\Etiket.fr3" as the dataset "frxDBDataset1". Clicking the "En" or "Boy" title sorts
// by that column, ascending first and then alternately.
#include "trade/OrderLabels.h"

#include <QDialog>

class Report;
class QTableWidget;

class TEtiketFrm : public QDialog
{
    Q_OBJECT
public:
    TEtiketFrm(const QList<trade::OrderLabelSource>& lines, const QString& customer,
               const QString& series, double number, QWidget* parent = nullptr);

    const QList<trade::OrderLabel>& labels() const { return labels_; }
    QTableWidget* grid() const { return grid_; }
    // A click on the title of "En" or "Boy".
    void sortByTitle(const QString& field);
    // Fills the report; false with error set when the template cannot be read.
    bool buildReport(Report& report, QString* error) const;
    void print();
    void design();

private:
    void showLabels();

    QList<trade::OrderLabel> labels_;
    QTableWidget* grid_ = nullptr;
    bool widthAscending_ = false; // the direction of the next click is the flag's opposite
    bool lengthAscending_ = false;
    bool filling_ = false;
};
