#pragma once
// The grid's grouping box ("Gruplama Alanı") above its header: a button per grouping column in
// order, or the hint while the grid is not grouped. A column title dragged from the header and
// dropped here groups by it (the grid watches its header for that); a button dragged out of
// the box takes its grouping away.
#include <QFrame>
#include <QPoint>
#include <QStringList>

class QHBoxLayout;
class QLabel;

class DataGridGroupBox : public QFrame
{
    Q_OBJECT
public:
    explicit DataGridGroupBox(QWidget* parent = nullptr);

    static QString hintText();

    // The grouping columns: fields and their captions, in order.
    void setColumns(const QStringList& fields, const QStringList& captions);
    // Whether a point of the screen lies in the box.
    bool containsGlobal(const QPoint& global) const;

signals:
    void removeRequested(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* layout_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<QLabel*> buttons_;
    QLabel* pressed_ = nullptr;
    QPoint pressedAt_;
};
