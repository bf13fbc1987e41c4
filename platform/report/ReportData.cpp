/*
 * Holds what a report is filled from: datasets copied row by row out of a table or a query, and
 * named values, pictures, chart series and texts. Names are matched without regard to case in two
 * ways. Datasets and detail links are stored under the upper-case name, so spellings share one
 * entry; the other maps keep the name as given and are searched by findIgnoringCase. A name that
 * is not found gives an empty value or a null pointer, not an error.
 */
#include "platform/report/ReportData.h"

#include "db/Query.h"
#include "platform/MemTable.h"

namespace {

template <typename Map> auto findIgnoringCase(const Map& map, const QString& name)
{
    auto it = map.find(name);
    if (it != map.end())
        return it;
    // The exact spelling has been tried first, so with both "Total" and "TOTAL" stored each is
    // still reached by its own name; another spelling, such as "total", gets the first match in
    // the map's order.
    for (it = map.begin(); it != map.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return map.end();
}

} // namespace

ReportDataset ReportDataset::fromMemTable(const platform::MemTable& table)
{
    QStringList fields;
    for (int f = 0; f < table.fieldCount(); ++f)
        fields << table.field(f).name;
    ReportDataset ds(fields);
    for (int r = 0; r < table.recordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < table.fieldCount(); ++f)
            row << table.valueAt(r, f);
        ds.appendRow(row);
    }
    return ds;
}

// Reads from the query's current position to its end, so the query has no rows left to give
// afterwards.
ReportDataset ReportDataset::fromQuery(db::Query& query)
{
    ReportDataset ds(query.columnNames());
    const int columns = query.columnCount();
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        ds.appendRow(row);
    }
    return ds;
}

// With duplicate column names the first one wins. The -1 for an unknown name can go straight into
// value(), which answers it with an invalid QVariant.
int ReportDataset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportDataset::value(int row, int field) const
{
    // The field is checked against this row's own length, not the field list, so a short row gives
    // an invalid QVariant for its absent cells.
    if (row < 0 || row >= rows_.size() || field < 0 || field >= rows_[row].size())
        return QVariant();
    return rows_[row].at(field);
}

void ReportData::setVariable(const QString& name, const QVariant& value)
{
    variables_[name] = value;
}

bool ReportData::hasVariable(const QString& name) const
{
    return findIgnoringCase(variables_, name) != variables_.end();
}

QVariant ReportData::variable(const QString& name) const
{
    const auto it = findIgnoringCase(variables_, name);
    return it == variables_.end() ? QVariant() : it.value();
}

void ReportData::setDataset(const QString& name, const ReportDataset& dataset)
{
    // Stores a copy, so later changes to the caller's dataset do not reach the report.
    datasets_[name.toUpper()] = std::make_shared<ReportDataset>(dataset);
}

// The dataset stays owned by this object; setting the same name again replaces it, so the pointer
// should not be kept across setDataset().
const ReportDataset* ReportData::dataset(const QString& name) const
{
    const auto it = datasets_.find(name.toUpper());
    return it == datasets_.end() ? nullptr : it.value().get();
}

void ReportData::setDetailKey(const QString& detail, const QString& masterField,
                              const QString& detailField)
{
    // A detail has one link, by key fields or by fill function: whichever setter ran last replaces
    // the other whole.
    links_[detail.toUpper()] = DetailLink{masterField, detailField, nullptr};
}

void ReportData::setDetailFill(const QString& detail, DetailFill fill)
{
    links_[detail.toUpper()] = DetailLink{QString(), QString(), std::move(fill)};
}

const ReportData::DetailLink* ReportData::detailLink(const QString& detail) const
{
    const auto it = links_.find(detail.toUpper());
    return it == links_.end() ? nullptr : &it.value();
}

void ReportData::setPicture(const QString& objectName, const QImage& image)
{
    pictures_[objectName] = image;
}

QImage ReportData::picture(const QString& objectName) const
{
    const auto it = findIgnoringCase(pictures_, objectName);
    return it == pictures_.end() ? QImage() : it.value();
}

void ReportData::setChartSeries(const QString& objectName,
                                const QVector<QPair<QString, double>>& series)
{
    charts_[objectName] = series;
}

QVector<QPair<QString, double>> ReportData::chartSeries(const QString& objectName) const
{
    const auto it = findIgnoringCase(charts_, objectName);
    return it == charts_.end() ? QVector<QPair<QString, double>>() : it.value();
}

void ReportData::setObjectText(const QString& objectName, const QString& text)
{
    objectTexts_[objectName] = text;
}

// Tells a text set to empty from one never set, which objectText() answers alike.
bool ReportData::hasObjectText(const QString& objectName) const
{
    return findIgnoringCase(objectTexts_, objectName) != objectTexts_.end();
}

QString ReportData::objectText(const QString& objectName) const
{
    const auto it = findIgnoringCase(objectTexts_, objectName);
    return it == objectTexts_.end() ? QString() : it.value();
}
