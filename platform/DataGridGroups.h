#pragma once
// The groups of a list grid: the rows that pass the table's filter, put under one group per
// value of each grouping field in turn, with the number of rows and the sums of chosen fields
// per group. Plain code over a MemTable; GroupedRowsModel shows the result in the grid.
//
// - Texts group without regard to case the Turkish way ("istanbul" and "İSTANBUL" are one
//   group, "ırmak" and "IRMAK" another, apart from "irmak"); the group shows the text of its
//   first row. Other types group by value; empty values form one group.
// - Groups come in ascending order of their value (texts in Turkish order); rows keep the
//   table's order inside their group.
// - Sums are accumulated in ten-thousandths, as the table's own sums, so a group's sum and
//   the grand footer agree to the last digit.
#include "db/Decimal.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace platform {

class MemTable;

struct DataGridGroup
{
    int level = 0;               // 0 for the first grouping field
    int parent = -1;             // index of the enclosing group, -1 at the first level
    QString field;               // the grouping field
    QVariant value;              // the value of the group's first row
    QString text;                // that value as the field shows it
    QString path;                // identifies the group among rebuilds (its values from the top)
    int count = 0;               // rows in the group, subgroups included
    QVector<int> groups;         // subgroups, in order (indexes into the list)
    QVector<int> rows;           // table rows of a group of the last level, in order
    QHash<QString, double> sums; // by field name in upper case
    QHash<QString, db::Decimal> exactSums; // the same, exactly: what the footers show

    double sum(const QString& field) const { return sums.value(field.toUpper()); }
    db::Decimal exactSum(const QString& field) const { return exactSums.value(field.toUpper()); }
};

} // namespace platform

namespace datagridgroups {

// The groups of the table's visible rows, parents before their subgroups; empty when no
// grouping field names a field of the table. Unknown fields are skipped.
QVector<platform::DataGridGroup> build(const platform::MemTable& table,
                                       const QStringList& groupFields,
                                       const QStringList& sumFields);

// The groups of the first level, in order.
QVector<int> topGroups(const QVector<platform::DataGridGroup>& groups);

// A sum as a footer shows it: the field's display rules with the footer's format.
QString footerText(const platform::MemTable& table, const QString& field, const QString& format,
                   const db::Decimal& value);

} // namespace datagridgroups
