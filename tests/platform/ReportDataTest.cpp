/*
 * Feeds one small template from two sources, an in-memory table and a database query, and compares
 * the texts of the first page. Either source is turned into a ReportDataset and registered as
 * "Depo", the name the template's fields use, and ReportLayout then prints its rows and their sum.
 */
#include "platform/MemTable.h"
#include "platform/report/ReportLayout.h"

#include "db/Query.h"
#include "support/QStringPrinter.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// A row prints two texts, the name and the formatted amount, and the summary adds one more, so two
// rows give five texts. A parse failure is recorded here but the template is still returned.
ReportTemplate lines()
{
    ReportTemplate t;
    QString error;
    EXPECT_TRUE(t.parse("<report><band kind=\"masterdata\" dataset=\"Depo\" height=\"5\">"
                        "<text x=\"0\" y=\"0\" w=\"50\" h=\"5\">[Depo.\"DEPOADI\"]</text>"
                        "<text x=\"50\" y=\"0\" w=\"50\" h=\"5\" format=\"#,##0.00\">"
                        "[Depo.\"MIKTAR\"]</text></band>"
                        "<band kind=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" "
                        "h=\"5\" format=\"#,##0.00\">[SUM(Depo.\"MIKTAR\")]</text></band>"
                        "</report>",
                        &error));
    return t;
}

TEST(ReportDatasets, AMemTableGivesItsVisibleRowsInOrder)
{
    platform::MemTable table;
    table.addField(QStringLiteral("DEPOADI"), platform::MemFieldType::Text);
    table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float);
    table.appendRows({{QStringLiteral("MERKEZ"), 1500.5},
                      {QStringLiteral("ŞUBE"), 2.25},
                      {QStringLiteral("BOŞ"), QVariant()}});
    // Drops the row "BOŞ", whose amount is null. Sorting then puts 2.25 before 1500.5, the reverse
    // of the order they were added in, and the sum of the visible rows is 1502.75.
    table.setFilter(
        [](const platform::MemRecord& r) { return !r.isNull(QStringLiteral("MIKTAR")); });
    table.sortBy(QStringList{QStringLiteral("MIKTAR")});
    ReportData data;
    data.setDataset(QStringLiteral("Depo"), ReportDataset::fromMemTable(table));
    EXPECT_EQ(ReportLayout(lines(), data).run()[0].texts(),
              (QStringList{QStringLiteral("ŞUBE"), QStringLiteral("2,25"), QStringLiteral("MERKEZ"),
                           QStringLiteral("1.500,50"), QStringLiteral("1.502,75")}));
}

TEST(ReportDatasets, AQueryResultGivesItsRowsWithTheirTypes)
{
    TempDatabase t;
    // RDB$DATABASE holds a single row, so the sum in the summary equals the row's own amount. The
    // name is bound as a parameter, and its quotes must print unchanged although quotes also mark
    // field names in the template.
    db::Query q(t.tr(),
                QStringLiteral("select cast(:AD as varchar(20)) as DEPOADI, "
                               "cast(1234.5 as numeric(18,2)) as MIKTAR from RDB$DATABASE"));
    q.bind(QStringLiteral("AD"), QStringLiteral("İÇ DEPO \"A\""));
    q.exec();
    ReportData data;
    data.setDataset(QStringLiteral("Depo"), ReportDataset::fromQuery(q));
    EXPECT_EQ(ReportLayout(lines(), data).run()[0].texts(),
              (QStringList{QStringLiteral("İÇ DEPO \"A\""), QStringLiteral("1.234,50"),
                           QStringLiteral("1.234,50")}));
}

} // namespace
