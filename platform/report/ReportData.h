#pragma once
// What a program hands to a report: typed named variables, named datasets, how a detail
// dataset follows its master, pictures, chart series and object texts by name. Every value is
// data: the layout prints it, it never reads it as a template expression.
#include <QHash>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "db/IntCount.h"
#include <functional>
#include <memory>

namespace platform {
class MemTable;
}
namespace db {
class Query;
}

// A table of rows with named columns (names matched ignoring case).
class ReportDataset
{
public:
    ReportDataset() = default;
    explicit ReportDataset(const QStringList& fields) : fields_(fields) {}

    // The visible rows of the table in its current order, with the stored values.
    static ReportDataset fromMemTable(const platform::MemTable& table);
    // The remaining rows of an executed select.
    static ReportDataset fromQuery(db::Query& query);

    const QStringList& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;
    void appendRow(const QVariantList& values) { rows_.append(values); }
    int rowCount() const { return counts::asInt(rows_.size()); }
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

private:
    QStringList fields_;
    QVector<QVariantList> rows_;
};

// One master row as handed to a detail callback.
struct ReportMasterRow
{
    const ReportDataset& dataset;
    int row;
    QVariant value(const QString& field) const { return dataset.value(row, field); }
};

class ReportData
{
public:
    using DetailFill = std::function<ReportDataset(const ReportMasterRow& master)>;

    // Text (QString), number (int, double), date (QDate) or boolean (bool).
    void setVariable(const QString& name, const QVariant& value);
    bool hasVariable(const QString& name) const;
    QVariant variable(const QString& name) const;

    void setDataset(const QString& name, const ReportDataset& dataset);
    const ReportDataset* dataset(const QString& name) const;

    // The detail dataset's rows of a master row are those whose detailField equals the
    // master row's masterField.
    void setDetailKey(const QString& detail, const QString& masterField,
                      const QString& detailField);
    // The detail dataset is filled anew by the callback for each master row.
    void setDetailFill(const QString& detail, DetailFill fill);
    struct DetailLink
    {
        QString masterField;
        QString detailField;
        DetailFill fill;
    };
    const DetailLink* detailLink(const QString& detail) const;

    void setPicture(const QString& objectName, const QImage& image);
    QImage picture(const QString& objectName) const;

    // A chart object's series: labels and values in order.
    void setChartSeries(const QString& objectName, const QVector<QPair<QString, double>>& series);
    QVector<QPair<QString, double>> chartSeries(const QString& objectName) const;

    // Replaces the text of the named object with this text, printed as it is.
    void setObjectText(const QString& objectName, const QString& text);
    bool hasObjectText(const QString& objectName) const;
    QString objectText(const QString& objectName) const;

private:
    QMap<QString, QVariant> variables_;
    QMap<QString, std::shared_ptr<ReportDataset>> datasets_; // key: upper-case name
    QMap<QString, DetailLink> links_;                        // key: upper-case detail name
    QMap<QString, QImage> pictures_;
    QMap<QString, QVector<QPair<QString, double>>> charts_;
    QMap<QString, QString> objectTexts_;
};
