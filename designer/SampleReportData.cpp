/*
 * One pass over the template's bands collects dataset fields and undeclared variables in two maps,
 * each with the kind of value its format calls for. The maps are then turned into report data, so
 * names are settled before the first row is made.
 */
#include "designer/SampleReportData.h"

#include "platform/report/ReportExpression.h"

#include <QDate>
#include <QMap>

namespace designer {

namespace {

enum class SampleKind { Text, Number, Date };

SampleKind kindOfFormat(const QString& format)
{
    // Dates are tested first: "dd.MM.yyyy" gives Date, "#,##0.00" gives Number, and an empty
    // format gives Text.
    if (format.contains(QLatin1String("yy")) || format.contains(QLatin1String("dd")))
        return SampleKind::Date;
    if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#')))
        return SampleKind::Number;
    return SampleKind::Text;
}

QVariant sampleValue(const QString& field, SampleKind kind, int row)
{
    switch (kind) {
    case SampleKind::Number:
        // Rows differ, so sums and formats have something to show: 1234.5, 2469, 3703.5.
        return 1234.5 * (row + 1);
    case SampleKind::Date:
        return QDate::currentDate().addDays(row);
    case SampleKind::Text:
        break;
    }
    return field;
}

} // namespace

ReportData sampleReportData(const ReportTemplate& t, int rowsPerDataset)
{
    // Dataset name -> field name -> what kind of value it prints as (kept in first-seen order
    // by the maps' own order, which is enough for a preview).
    QMap<QString, QMap<QString, SampleKind>> datasets;
    QMap<QString, SampleKind> variables;
    for (const ReportBand& band : t.bands) {
        // Naming the key is enough to create the entry, so a dataset whose fields no text mentions
        // still gets its rows.
        if (!band.dataset.isEmpty())
            datasets[band.dataset];
        for (const ReportObject& o : band.objects) {
            const SampleKind kind = kindOfFormat(o.format);
            for (const ReportRef& ref : parseReportText(o.text)) {
                if (ref.kind == ReportRef::Kind::Field || ref.kind == ReportRef::Kind::Sum) {
                    // A new entry starts as Text, and only Text is replaced: a field printed plain
                    // and later with "0.00" becomes Number, and a date format after that no longer
                    // changes it. A sum asks for Number whatever its format.
                    SampleKind& k = datasets[ref.dataset][ref.field];
                    if (k == SampleKind::Text)
                        k = ref.kind == ReportRef::Kind::Sum ? SampleKind::Number : kind;
                } else if (ref.kind == ReportRef::Kind::Variable && !t.variable(ref.text)) {
                    // Here the last text that names the variable decides, unlike for fields.
                    variables[ref.text] = kind;
                }
            }
        }
        // A group header groups by a field of the band's dataset (the master's when it has none).
        if (band.kind == ReportBand::Kind::GroupHeader && !band.field.isEmpty()) {
            for (const ReportBand& data : t.bands)
                if (data.kind == ReportBand::Kind::MasterData && !data.dataset.isEmpty()) {
                    // An entry already there keeps its kind; a new one is Text, so the group field
                    // then holds the same value in each row.
                    datasets[data.dataset][band.field];
                    break;
                }
        }
    }
    ReportData data;
    for (auto v = variables.cbegin(); v != variables.cend(); ++v)
        data.setVariable(v.key(), sampleValue(v.key(), v.value(), 0));
    for (auto d = datasets.cbegin(); d != datasets.cend(); ++d) {
        // The column names and the values below both follow the map's key order, which keeps them
        // aligned.
        ReportDataset set(d.value().keys());
        for (int row = 0; row < rowsPerDataset; ++row) {
            QVariantList values;
            for (auto f = d.value().cbegin(); f != d.value().cend(); ++f)
                values << sampleValue(f.key(), f.value(), row);
            set.appendRow(values);
        }
        data.setDataset(d.key(), set);
    }
    return data;
}

} // namespace designer
