#pragma once
// The series choice dialog of the accounting pre-report: every series read ("&Tüm Seriler")
// on the left, the ones to list ("&Listelenecek Seriler") on the right, both sorted.
#include <QDialog>
#include <QStringList>

class QListWidget;

class TFatSeriSecFrm : public QDialog
{
    Q_OBJECT
public:
    TFatSeriSecFrm(const QString& caption, const QStringList& all, const QStringList& chosen,
                   QWidget* parent = nullptr);

    QStringList all() const;
    QStringList chosen() const;
    // Moves the selected series across (">" and "<").
    void choose(const QStringList& series);
    void leave(const QStringList& series);

private:
    QListWidget* all_ = nullptr;
    QListWidget* chosen_ = nullptr;
};
