#pragma once
// Running sums of chosen fields over the visible rows of a MemTable, kept up to
// date as rows change, for the total boxes under a grid.
#include "platform/MemTable.h"

#include <QHash>
#include <QPointer>

class QLabel;

class MemTableTotals : public QObject
{
    Q_OBJECT
public:
    explicit MemTableTotals(platform::MemTable* table, QObject* parent = nullptr);

    void addField(const QString& name);
    double total(const QString& name) const { return totals_.value(name.toUpper()); }
    // Shows the field's total in the label, formatted as ",0.00" and the like.
    void bindLabel(const QString& name, QLabel* label,
                   const QString& format = QStringLiteral(",0.00"));

signals:
    void totalsChanged();

private:
    void recalculate();

    QPointer<platform::MemTable> table_;
    QHash<QString, double> totals_; // by upper-case field name
    struct Binding
    {
        QString name;
        QPointer<QLabel> label;
        QString format;
    };
    QList<Binding> labels_;
};
