/*
 * Checks how a template and its data become placed items on pages: page breaks, columns, groups,
 * detail rows, variables, pictures and barcodes, and which templates are refused. Most tests take
 * the same path: parsed() reads the XML, a ReportData receives datasets or variables, and layOut()
 * runs the layout. The pages are then searched by band kind, by text or by item index. Positions
 * are in millimetres from the sheet's corner, so they include the margins.
 */
#include "platform/report/ReportLayout.h"
#include "support/QStringPrinter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = ReportBand::Kind;

// Uses EXPECT because ASSERT needs a function that returns nothing. A template that does not parse
// is reported with its error, and the caller goes on with whatever was read.
ReportTemplate parsed(const QString& xml)
{
    ReportTemplate t;
    QString error;
    EXPECT_TRUE(t.parse(xml.toUtf8(), &error)) << error.toStdString();
    return t;
}

// The date is fixed so that [DATE] prints 14.12.2026 on whichever day the tests run.
ReportPages layOut(const ReportTemplate& t, const ReportData& data)
{
    return ReportLayout(t, data, QDate(2026, 12, 14)).run();
}

// Values belong to fields by position, so the values of a row must stand in the order of the field
// list.
ReportDataset table(const QStringList& fields, const QVector<QVariantList>& rows)
{
    ReportDataset ds(fields);
    for (const QVariantList& r : rows)
        ds.appendRow(r);
    return ds;
}

// Texts of the data bands of all pages in printing order.
QStringList printed(const ReportPages& pages)
{
    // Titles, group bands, footers of masters and summaries pass the filter. Page headers, column
    // headers and page footers are left out because they repeat with the pages, and so are items
    // that are not text.
    QStringList out;
    for (const ReportPage& p : pages)
        for (const ReportItem& item : p.items)
            if (item.kind == ReportItem::Kind::Text && item.band != Kind::PageFooter &&
                item.band != Kind::PageHeader && item.band != Kind::ColumnHeader)
                out << item.text;
    return out;
}

// A 100 x 60 mm page without margins: 50 mm of rows above a 10 mm page footer.
const QString kListHead = QStringLiteral(
    "<report page=\"100x60\" margins=\"0 0 0 0\">"
    "<band kind=\"title\" height=\"10\"><text x=\"0\" y=\"0\" w=\"100\" h=\"10\" "
    "align=\"center\">LİSTE</text></band>"
    "<band kind=\"pageheader\" height=\"5\"><text x=\"0\" y=\"0\" w=\"100\" h=\"5\">Başlık "
    "[SUM(L.\"N\")]</text></band>"
    "<band kind=\"columnheader\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">Ad</text>"
    "</band>"
    "<band kind=\"masterdata\" dataset=\"L\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">"
    "[L.\"AD\"]</text><text x=\"50\" y=\"0\" w=\"50\" h=\"5\" align=\"right\">[L.\"N\"]</text>"
    "</band>"
    "<band kind=\"pagefooter\" height=\"10\"><text x=\"0\" y=\"2\" w=\"100\" h=\"5\" "
    "align=\"right\">Sayfa [PAGE] / [PAGES]</text><text x=\"0\" y=\"5\" w=\"50\" h=\"5\">"
    "Sayfa toplamı [SUM(L.\"N\")]</text></band>");

// Rows are S1 to Sn with N from 1 to n, so a sum shows which rows it covers: 14 rows give 105 and
// the first six give 21. Zero rows still register the dataset "L", which differs from leaving it
// out.
ReportData listData(int rows)
{
    QVector<QVariantList> values;
    for (int i = 1; i <= rows; ++i)
        values.append({QStringLiteral("S%1").arg(i), i});
    ReportData data;
    data.setDataset(QStringLiteral("L"),
                    table({QStringLiteral("AD"), QStringLiteral("N")}, values));
    return data;
}

TEST(ReportLayout, BandsBreakPagesWhereARowNoLongerFitsAboveThePageFooter)
{
    // kListHead leaves the report element open, so a test can add bands before closing it.
    const ReportTemplate t =
        parsed(kListHead +
               QStringLiteral("<band kind=\"summary\" height=\"8\"><text x=\"0\" y=\"0\" "
                              "w=\"100\" h=\"8\">Genel [SUM(L.\"N\")]</text></band></report>"));
    const ReportPages pages = layOut(t, listData(14));
    // Page 1: title 10 + headers 10, so 6 rows end at 50; later pages 8 rows from 10 to 50.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].texts(Kind::Title), QStringList{QStringLiteral("LİSTE")});
    EXPECT_TRUE(pages[1].texts(Kind::Title).isEmpty());
    // A row prints two texts, the name and the number: 6 rows give 12 and 8 rows give 16.
    EXPECT_EQ(pages[0].texts(Kind::MasterData).size(), 12);
    EXPECT_EQ(pages[1].texts(Kind::MasterData).size(), 16);
    EXPECT_EQ(pages[2].texts(Kind::MasterData), QStringList{});
    // The summary did not fit under the last rows: it opens the third page.
    EXPECT_EQ(pages[2].texts(Kind::Summary), QStringList{QStringLiteral("Genel 105")});

    const ReportItem* title = pages[0].findText(QStringLiteral("LİSTE"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->rect, QRectF(0, 0, 100, 10));
    // On the first page the column header lies under the title (10) and the page header (5). Later
    // pages have no title, so it moves up to 5 and the rows start at 10.
    EXPECT_EQ(pages[0].findText(QStringLiteral("Ad"))->rect.top(), 15);
    EXPECT_EQ(pages[1].findText(QStringLiteral("Ad"))->rect.top(), 5);
    EXPECT_EQ(pages[0].findText(QStringLiteral("S1"))->rect.top(), 20);
    EXPECT_EQ(pages[0].findText(QStringLiteral("S6"))->rect.bottom(), 50);
    EXPECT_EQ(pages[1].findText(QStringLiteral("S7"))->rect.top(), 10);
    EXPECT_EQ(pages[1].findText(QStringLiteral("S14"))->rect.bottom(), 50);
    // The rows on page two end at 50, where the footer begins, so the 8 mm summary has no room
    // there. On its own page it still comes below both headers, at 5 + 5.
    EXPECT_EQ(pages[2].findText(QStringLiteral("Genel 105"))->rect.top(), 10);

    // Page bands sum the rows of their own page; [PAGES] is the final count.
    EXPECT_EQ(pages[0].texts(Kind::PageHeader), QStringList{QStringLiteral("Başlık 21")});
    EXPECT_EQ(pages[0].texts(Kind::PageFooter),
              (QStringList{QStringLiteral("Sayfa 1 / 3"), QStringLiteral("Sayfa toplamı 21")}));
    EXPECT_EQ(pages[1].texts(Kind::PageFooter),
              (QStringList{QStringLiteral("Sayfa 2 / 3"), QStringLiteral("Sayfa toplamı 84")}));
    // The footer keeps its place at the bottom, from 50 on, even on a page that is almost empty;
    // the text lies 2 mm inside it.
    EXPECT_EQ(pages[2].findText(QStringLiteral("Sayfa 3 / 3"))->rect.top(), 52);
    // Printing order on a page: title, page header, column header, rows, page footer.
    EXPECT_EQ(pages[0].texts().mid(0, 4),
              (QStringList{QStringLiteral("LİSTE"), QStringLiteral("Başlık 21"),
                           QStringLiteral("Ad"), QStringLiteral("S1")}));
    EXPECT_EQ(pages[0].size, QSizeF(100, 60));
}

TEST(ReportLayout, AnEmptyDatasetStillGivesOnePageAndAMissingOneNoRows)
{
    const ReportTemplate t = parsed(kListHead + QStringLiteral("</report>"));
    const ReportPages empty = layOut(t, listData(0));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty[0].texts(Kind::MasterData).isEmpty());
    EXPECT_EQ(empty[0].texts(Kind::PageFooter).first(), QStringLiteral("Sayfa 1 / 1"));
    // A dataset that was never registered is no error: it prints no rows, and the page still comes
    // out.
    EXPECT_EQ(layOut(t, ReportData()).size(), 1);
}

TEST(ReportLayout, ABandTallerThanAPageIsPlacedOnceAndDoesNotLoop)
{
    const ReportTemplate t =
        parsed(QStringLiteral("<report page=\"100x60\" margins=\"0 0 0 0\"><band "
                              "kind=\"masterdata\" dataset=\"L\" height=\"80\"><text x=\"0\" "
                              "y=\"0\" w=\"10\" h=\"5\">[L.\"AD\"]</text></band></report>"));
    // The band is 80 mm high on a 60 mm page, so no page break can ever make room for it. Each row
    // must be accepted on a fresh page; two rows give two pages, with no empty page before the
    // first.
    const ReportPages pages = layOut(t, listData(2));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].texts(), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(pages[1].texts(), QStringList{QStringLiteral("S2")});
}

// Places of a band laid out in columns: (page, left, top) of each row in printing order.
struct ColumnCase
{
    const char* name;
    const char* order;
    QVector<std::tuple<int, qreal, qreal>> places;
    qreal summaryTop; // on the last page, at the left margin
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing to the base class; it only gives the parameterised tests below their own suite
// name.
class ReportColumns : public ::testing::TestWithParam<ColumnCase>
{
};

// A 110 x 60 mm page with a 10 mm page footer: three 30 mm places 5 mm apart from 5 mm on, two
// lines of 20 mm above the footer, six places a page.
TEST_P(ReportColumns, RowsFillThePlacesInTheirOrderAndTheLastPlaceOfAPageBreaksIt)
{
    const ColumnCase& c = GetParam();
    // %1 receives the column order, the only thing in the template that differs between the cases.
    const ReportTemplate t = parsed(
        QStringLiteral("<report page=\"110x60\" margins=\"5 0 0 0\">"
                       "<band kind=\"masterdata\" dataset=\"L\" height=\"20\" columns=\"3\" "
                       "columnwidth=\"30\" columngap=\"5\" columnorder=\"%1\">"
                       "<rect x=\"0\" y=\"0\" w=\"30\" h=\"20\"/>"
                       "<text x=\"2\" y=\"1\" w=\"26\" h=\"5\">[L.\"AD\"]</text></band>"
                       "<band kind=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" "
                       "h=\"5\">Genel [SUM(L.\"N\")]</text></band>"
                       "<band kind=\"pagefooter\" height=\"10\"><text x=\"0\" y=\"0\" w=\"50\" "
                       "h=\"5\">Sayfa [SUM(L.\"N\")]</text></band></report>")
            .arg(QString::fromLatin1(c.order)));
    // The number of places decides the number of rows. Both cases list eight, so six fill the
    // first page and two go to the second.
    const ReportPages pages = layOut(t, listData(c.places.size()));
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < c.places.size(); ++i) {
        // A place is the band's corner on the sheet, left margin included, and the text lies 2 mm
        // right of it and 1 mm below. In the across case S2 has the place (40, 0), so its text
        // starts at (42, 1).
        const auto [page, left, top] = c.places[i];
        const QString name = QStringLiteral("S%1").arg(i + 1);
        const ReportItem* item = pages[page].findText(name);
        ASSERT_TRUE(item) << name.toStdString();
        EXPECT_EQ(item->rect, QRectF(left + 2, top + 1, 26, 5)) << name.toStdString();
    }
    // The band's frame moves with its place: the second row's frame.
    const ReportItem& frame = pages[0].items[2];
    EXPECT_EQ(frame.kind, ReportItem::Kind::Rectangle);
    EXPECT_EQ(frame.rect, QRectF(std::get<1>(c.places[1]), std::get<2>(c.places[1]), 30, 20));
    // The summary starts at the left under the last places; each page sums its own rows.
    const ReportItem* summary = pages[1].findText(QStringLiteral("Genel 36"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->rect.topLeft(), QPointF(5, c.summaryTop));
    EXPECT_EQ(pages[0].texts(Kind::PageFooter), QStringList{QStringLiteral("Sayfa 21")});
    EXPECT_EQ(pages[1].texts(Kind::PageFooter), QStringList{QStringLiteral("Sayfa 15")});
}

// Left edges follow from margin, width and gap: 5, then 5 + 30 + 5 = 40, then 75. The orders also
// differ on the last page: across puts both remaining rows on one line, so the summary follows at
// 20, while down stacks them and pushes it to 40.
INSTANTIATE_TEST_SUITE_P(Orders, ReportColumns,
                         ::testing::Values(ColumnCase{"AcrossThenDown",
                                                      "across",
                                                      {{0, 5, 0},
                                                       {0, 40, 0},
                                                       {0, 75, 0},
                                                       {0, 5, 20},
                                                       {0, 40, 20},
                                                       {0, 75, 20},
                                                       {1, 5, 0},
                                                       {1, 40, 0}},
                                                      20},
                                           ColumnCase{"DownThenAcross",
                                                      "down",
                                                      {{0, 5, 0},
                                                       {0, 5, 20},
                                                       {0, 40, 0},
                                                       {0, 40, 20},
                                                       {0, 75, 0},
                                                       {0, 75, 20},
                                                       {1, 5, 0},
                                                       {1, 5, 20}},
                                                      40}),
                         [](const ::testing::TestParamInfo<ColumnCase>& i) {
                             // The case name becomes the suffix of the test's name, so GoogleTest
                             // needs it to be unique and free of spaces and punctuation.
                             return std::string(i.param.name);
                         });

TEST(ReportLayout, ColumnsShareThePrintableWidthAndAGroupHeaderStartsANewLine)
{
    const ReportTemplate t = parsed(QStringLiteral(
        "<report page=\"100x100\" margins=\"10 10 10 10\">"
        "<band kind=\"groupheader\" field=\"G\" height=\"5\"><text x=\"0\" y=\"0\" "
        "w=\"80\" h=\"5\">[L.\"G\"]</text></band>"
        "<band kind=\"masterdata\" dataset=\"L\" height=\"10\" columns=\"2\" "
        "columngap=\"4\"><text x=\"0\" y=\"0\" w=\"38\" h=\"10\">[L.\"AD\"]</text></band>"
        "<band kind=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" w=\"80\" "
        "h=\"5\">SON</text></band></report>"));
    // No columnwidth is given, so the width is worked out while parsing: 100 less the two margins
    // leaves 80 to share.
    ASSERT_EQ(t.bands[1].columnWidth, 38); // (80 - 4) / 2
    ReportData data;
    data.setDataset(QStringLiteral("L"), table({QStringLiteral("G"), QStringLiteral("AD")},
                                               {{QStringLiteral("A"), QStringLiteral("A1")},
                                                {QStringLiteral("A"), QStringLiteral("A2")},
                                                {QStringLiteral("A"), QStringLiteral("A3")},
                                                {QStringLiteral("B"), QStringLiteral("B1")}}));
    const ReportPages pages = layOut(t, data);
    ASSERT_EQ(pages.size(), 1);
    // The second column starts at 10 + 38 + 4 = 52. A3 stands alone in its line, but the header of
    // group B does not use the free place beside it: it starts under the full line, at 25 + 10 =
    // 35. B1 follows in the first column at 40, and the summary at 50.
    const QVector<QPair<QString, QPointF>> expected{
        {QStringLiteral("A"), {10, 10}},  {QStringLiteral("A1"), {10, 15}},
        {QStringLiteral("A2"), {52, 15}}, {QStringLiteral("A3"), {10, 25}},
        {QStringLiteral("B"), {10, 35}},  {QStringLiteral("B1"), {10, 40}},
        {QStringLiteral("SON"), {10, 50}}};
    for (const auto& e : expected) {
        const ReportItem* item = pages[0].findText(e.first);
        ASSERT_TRUE(item) << e.first.toStdString();
        EXPECT_EQ(item->rect.topLeft(), e.second) << e.first.toStdString();
    }
}

// Orders (master), their lines (detail by key) and each line's serials (sub-detail filled
// by the program per line).
const QString kOrders = QStringLiteral(
    "<report page=\"A4\" margins=\"10 10 10 10\">"
    "<band kind=\"masterdata\" dataset=\"Siparis\" height=\"6\">"
    "<text x=\"0\" y=\"0\" w=\"50\" h=\"6\">[Siparis.\"NO\"]</text>"
    "<text x=\"50\" y=\"0\" w=\"50\" h=\"6\" format=\"#,##0.00\">[SUM(Kalem.\"TUTAR\")]</text>"
    "<text x=\"100\" y=\"0\" w=\"50\" h=\"6\">[SUM(Seri.\"ADET\")]</text></band>"
    "<band kind=\"detaildata\" dataset=\"Kalem\" height=\"5\">"
    "<text x=\"10\" y=\"0\" w=\"50\" h=\"5\">[Kalem.\"STOK\"]</text>"
    "<text x=\"60\" y=\"0\" w=\"50\" h=\"5\">[SUM(Seri.\"ADET\")]</text></band>"
    "<band kind=\"subdetail\" dataset=\"Seri\" height=\"4\">"
    "<text x=\"20\" y=\"0\" w=\"50\" h=\"4\">[Seri.\"SERINO\"]</text></band>"
    "<band kind=\"masterfooter\" height=\"6\">"
    "<text x=\"0\" y=\"0\" w=\"60\" h=\"6\" format=\"#,##0.00\">[SUM(Kalem.\"TUTAR\")]</text>"
    "</band>"
    "<band kind=\"summary\" height=\"6\">"
    "<text x=\"0\" y=\"0\" w=\"60\" h=\"6\">Seri [SUM(Seri.\"ADET\")]</text></band>"
    "</report>");

TEST(ReportLayout, DetailRowsFollowTheirMasterRowThreeLevelsDeep)
{
    ReportData data;
    data.setDataset(
        QStringLiteral("Siparis"),
        table(
            {QStringLiteral("REFNO"), QStringLiteral("NO")},
            {{1, QStringLiteral("A-1")}, {2, QStringLiteral("A-2")}, {3, QStringLiteral("A-3")}}));
    // Keys as the database gives them: the master's integer meets the detail's double.
    data.setDataset(
        QStringLiteral("Kalem"),
        table({QStringLiteral("SIPREF"), QStringLiteral("STOK"), QStringLiteral("TUTAR")},
              {{3.0, QStringLiteral("VİDA"), 1000.5},
               {1.0, QStringLiteral("SOMUN"), 10.25},
               {1.0, QStringLiteral("PUL"), 2},
               {9.0, QStringLiteral("YETİM"), 5000}}));
    // Ties a line to its order where SIPREF equals REFNO, by value and not by type, so 1.0 meets
    // 1. The line "YETİM" has key 9, which no order has: it must neither print nor enter a sum.
    data.setDetailKey(QStringLiteral("Kalem"), QStringLiteral("REFNO"), QStringLiteral("SIPREF"));
    int fills = 0;
    // Supplies the third level on demand: the callback receives the detail row and returns the
    // rows that belong to it.
    data.setDetailFill(QStringLiteral("Seri"), [&](const ReportMasterRow& line) {
        ++fills;
        ReportDataset serials({QStringLiteral("SERINO"), QStringLiteral("ADET")});
        const QString stock = line.value(QStringLiteral("STOK")).toString();
        // "PUL" gets a dataset with fields but no rows, so its line prints a sum of 0 and no
        // serials. The other lines get two serials with a count of 1 each.
        if (stock != QLatin1String("PUL"))
            for (int i = 1; i <= 2; ++i)
                serials.appendRow({stock + QString::number(i), 1});
        return serials;
    });

    const ReportPages pages = layOut(parsed(kOrders), data);
    ASSERT_EQ(pages.size(), 1);
    // An order sums only its own lines: 10.25 + 2 = 12.25 for A-1, and 0,00 for A-2, which has
    // none. The master footer comes once after the last order with the total of all three,
    // 1012.75. The serials add up to 4, two each for SOMUN and VİDA.
    EXPECT_EQ(printed(pages),
              (QStringList{
                  QStringLiteral("A-1"),    QStringLiteral("12,25"),    QStringLiteral("2"),
                  QStringLiteral("SOMUN"),  QStringLiteral("2"),        QStringLiteral("SOMUN1"),
                  QStringLiteral("SOMUN2"), QStringLiteral("PUL"),      QStringLiteral("0"),
                  QStringLiteral("A-2"),    QStringLiteral("0,00"),     QStringLiteral("0"),
                  QStringLiteral("A-3"),    QStringLiteral("1.000,50"), QStringLiteral("2"),
                  QStringLiteral("VİDA"),   QStringLiteral("2"),        QStringLiteral("VİDA1"),
                  QStringLiteral("VİDA2"),  QStringLiteral("1.012,75"), QStringLiteral("Seri 4")}));
    // The callback runs once per detail row, however many sums look at its rows.
    EXPECT_EQ(fills, 3);
    // Each level is indented by its own objects and stacked under the one before.
    const ReportItem* serial = pages[0].findText(QStringLiteral("SOMUN1"));
    const ReportItem* line = pages[0].findText(QStringLiteral("SOMUN"));
    ASSERT_TRUE(serial && line);
    // Margin 10 plus the text's own offset 10 gives 20, and the order's 6 mm under the top margin
    // gives 16. The serial has an offset of 20 and lies one 5 mm line lower, at (30, 21).
    EXPECT_EQ(line->rect.topLeft(), QPointF(20, 16));
    EXPECT_EQ(serial->rect.topLeft(), QPointF(30, 21));
}

TEST(ReportLayout, GroupHeadersAndFootersOpenAndCloseOnAChangeOfTheirField)
{
    // Group headers are listed from the outer to the inner group and the footers the other way
    // round, so the first footer closes GRUP and the second closes DEPO.
    const ReportTemplate t = parsed(QStringLiteral(
        "<report page=\"A4\" margins=\"0 0 0 0\">"
        "<band kind=\"groupheader\" field=\"DEPO\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" "
        "h=\"5\">Depo [L.\"DEPO\"] ([SUM(L.\"N\")])</text></band>"
        "<band kind=\"groupheader\" field=\"GRUP\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" "
        "h=\"5\">Grup [L.\"GRUP\"]</text></band>"
        "<band kind=\"masterdata\" dataset=\"L\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" "
        "h=\"5\">[L.\"N\"]</text></band>"
        "<band kind=\"groupfooter\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">grup "
        "toplam [SUM(L.\"N\")]</text></band>"
        "<band kind=\"groupfooter\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">depo "
        "toplam [SUM(L.\"N\")]</text></band>"
        "</report>"));
    ReportData data;
    // The inner group starts again when the outer one changes, even with the same value.
    data.setDataset(QStringLiteral("L"),
                    table({QStringLiteral("DEPO"), QStringLiteral("GRUP"), QStringLiteral("N")},
                          {{QStringLiteral("A"), QStringLiteral("X"), 1},
                           {QStringLiteral("A"), QStringLiteral("X"), 2},
                           {QStringLiteral("A"), QStringLiteral("Y"), 4},
                           {QStringLiteral("B"), QStringLiteral("Y"), 8}}));
    // A header can print its group's total before any of the rows: 1 + 2 + 4 = 7 for A. When the
    // store changes from A to B, the inner footer closes before the outer one, and "Grup Y" opens
    // again although its value is the same. Both open groups are closed after the last row.
    EXPECT_EQ(
        printed(layOut(t, data)),
        (QStringList{QStringLiteral("Depo A (7)"), QStringLiteral("Grup X"), QStringLiteral("1"),
                     QStringLiteral("2"), QStringLiteral("grup toplam 3"), QStringLiteral("Grup Y"),
                     QStringLiteral("4"), QStringLiteral("grup toplam 4"),
                     QStringLiteral("depo toplam 7"), QStringLiteral("Depo B (8)"),
                     QStringLiteral("Grup Y"), QStringLiteral("8"), QStringLiteral("grup toplam 8"),
                     QStringLiteral("depo toplam 8")}));
}

TEST(ReportLayout, SeveralMastersPrintOneAfterTheOtherEachWithItsFooter)
{
    const ReportTemplate t = parsed(QStringLiteral(
        "<report page=\"A4\" margins=\"0 0 0 0\">"
        "<band kind=\"masterdata\" dataset=\"Giris\" height=\"5\"><text x=\"0\" y=\"0\" "
        "w=\"50\" h=\"5\">G [Giris.\"N\"]</text></band>"
        "<band kind=\"masterfooter\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">"
        "[SUM(Giris.\"N\")]</text></band>"
        "<band kind=\"masterdata\" dataset=\"Cikis\" height=\"5\"><text x=\"0\" y=\"0\" "
        "w=\"50\" h=\"5\">Ç [Cikis.\"N\"]</text></band>"
        "<band kind=\"masterfooter\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">"
        "[SUM(Cikis.\"N\")]</text></band>"
        "<band kind=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">"
        "[SUM(Giris.\"N\")] - [SUM(Cikis.\"N\")]</text></band></report>"));
    ReportData data;
    data.setDataset(QStringLiteral("Giris"), table({QStringLiteral("N")}, {{5}, {7}}));
    data.setDataset(QStringLiteral("Cikis"), table({QStringLiteral("N")}, {{3}}));
    // A master's footer follows directly on its own rows and sums only those, 5 + 7 = 12 and then
    // 3. The summary comes after both masters and can still reach either dataset.
    EXPECT_EQ(printed(layOut(t, data)),
              (QStringList{QStringLiteral("G 5"), QStringLiteral("G 7"), QStringLiteral("12"),
                           QStringLiteral("Ç 3"), QStringLiteral("3"), QStringLiteral("12 - 3")}));
}

// "Tanımsız" and "Tarih" are used without being declared, to show what an unknown name prints. The
// | after the first keeps its text from being empty, and [Toplam] appears both with and without a
// format.
const QString kLetter =
    QStringLiteral("<report page=\"A4\">"
                   "<variable name=\"Müşteri Adı\" type=\"text\" default=\"SAYIN MÜŞTERİ\"/>"
                   "<variable name=\"Toplam\" type=\"number\" default=\"0\"/>"
                   "<variable name=\"Vade\" type=\"date\" default=\"31.12.2026\"/>"
                   "<band kind=\"title\" height=\"30\">"
                   "<text x=\"0\" y=\"0\" w=\"100\" h=\"5\">[Müşteri Adı]</text>"
                   "<text x=\"0\" y=\"5\" w=\"100\" h=\"5\" format=\"#,##0.00\">[Toplam] TL</text>"
                   "<text x=\"0\" y=\"10\" w=\"100\" h=\"5\">Vade: [Vade] Bugün: [DATE]</text>"
                   "<text x=\"0\" y=\"15\" w=\"100\" h=\"5\">[Tanımsız]|</text>"
                   "<text name=\"Memo1\" x=\"0\" y=\"20\" w=\"100\" h=\"5\">[Toplam]</text>"
                   "<text x=\"0\" y=\"25\" w=\"100\" h=\"5\">[Tarih]</text>"
                   "</band></report>");

// The set function fills the data before the layout runs; expected lists the six texts of the
// letter in the order of the template.
struct VariableCase
{
    const char* name;
    std::function<void(ReportData&)> set;
    QStringList expected;
};

void PrintTo(const VariableCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportVariables : public ::testing::TestWithParam<VariableCase>
{
};

TEST_P(ReportVariables, PrintAsData)
{
    ReportData data;
    GetParam().set(data);
    // The title band is the only band, so the first page holds everything that is compared.
    EXPECT_EQ(layOut(parsed(kLetter), data)[0].texts(), GetParam().expected);
}

// In the first case nothing is set, so the defaults print by their declared type: the number 0
// becomes 0,00 where there is a format and stays 0 where there is none. The names that were never
// declared print nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportVariables,
    ::testing::Values(
        VariableCase{"UnsetKeepTheTemplateDefaults",
                     [](ReportData&) {},
                     {QStringLiteral("SAYIN MÜŞTERİ"), QStringLiteral("0,00 TL"),
                      QStringLiteral("Vade: 31.12.2026 Bugün: 14.12.2026"), QStringLiteral("|"),
                      QStringLiteral("0"), QString()}},
        VariableCase{"SetValuesAreTypedAndNamesIgnoreCase",
                     [](ReportData& d) {
                         // The template writes this name with capitals; the lower-case form must
                         // find the same variable.
                         d.setVariable(QStringLiteral("müşteri adı"), QStringLiteral("ÇAĞLAR"));
                         // One value, two forms: 1.234.567,89 through the format, and 1234567,891
                         // with all its decimals in the text without one.
                         d.setVariable(QStringLiteral("Toplam"), 1234567.891);
                         d.setVariable(QStringLiteral("Vade"), QDate(2027, 1, 5));
                         // A variable that the template does not declare can still be set. Being a
                         // date with a time, it prints both parts.
                         d.setVariable(QStringLiteral("Tarih"),
                                       QDateTime(QDate(2027, 1, 5), QTime(8, 30)));
                     },
                     {QStringLiteral("ÇAĞLAR"), QStringLiteral("1.234.567,89 TL"),
                      QStringLiteral("Vade: 05.01.2027 Bugün: 14.12.2026"), QStringLiteral("|"),
                      QStringLiteral("1234567,891"), QStringLiteral("05.01.2027 08:30:00")}},
        VariableCase{
            "QuotesBracketsAndLineBreaksPrintAsTheyAre",
            [](ReportData& d) {
                // A value is put into the text once and not read again, so [PAGES] and [Toplam]
                // inside it stay as written, although the same names are replaced when they stand
                // in the template.
                d.setVariable(QStringLiteral("Müşteri Adı"),
                              QStringLiteral("\"ÖZ\" 'TİC'\nLTD [PAGES] [Toplam]"));
                // Even an expression that would be valid in a template, or brackets that do not
                // pair, must come out as plain text.
                d.setVariable(QStringLiteral("Tanımsız"), QStringLiteral("[SUM(L.\"N\")] ]["));
            },
            {QStringLiteral("\"ÖZ\" 'TİC'\nLTD [PAGES] [Toplam]"), QStringLiteral("0,00 TL"),
             QStringLiteral("Vade: 31.12.2026 Bugün: 14.12.2026"),
             QStringLiteral("[SUM(L.\"N\")] ][|"), QStringLiteral("0"), QString()}},
        VariableCase{"AnObjectTextSetByNameIsPrintedAsItIs",
                     [](ReportData& d) {
                         // Replaces the whole text of the object "Memo1", found without regard to
                         // case. The brackets in the new text are not evaluated, so [Toplam] stays
                         // as it is.
                         d.setObjectText(QStringLiteral("memo1"), QStringLiteral("[Toplam] x"));
                     },
                     {QStringLiteral("SAYIN MÜŞTERİ"), QStringLiteral("0,00 TL"),
                      QStringLiteral("Vade: 31.12.2026 Bugün: 14.12.2026"), QStringLiteral("|"),
                      QStringLiteral("[Toplam] x"), QString()}}),
    [](const ::testing::TestParamInfo<VariableCase>& info) {
        return std::string(info.param.name);
    });

TEST(ReportLayout, PicturesBarcodesChartsLinesAndFramesArePlacedInTheirBand)
{
    const ReportTemplate t = parsed(QStringLiteral(
        "<report page=\"A4\" margins=\"10 20 10 10\"><band kind=\"title\" height=\"60\">"
        "<picture name=\"Picture1\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
        "<barcode name=\"Ean\" type=\"EAN13\" x=\"50\" y=\"0\" w=\"40\" h=\"20\">[Barkod]</barcode>"
        "<barcode name=\"Bozuk\" type=\"EAN13\" x=\"100\" y=\"0\" w=\"40\" h=\"20\">12AB</barcode>"
        "<barcode name=\"Kod\" type=\"CODE128\" x=\"150\" y=\"0\" w=\"40\" h=\"20\">AB-12</barcode>"
        "<chart name=\"Grafik\" x=\"0\" y=\"25\" w=\"80\" h=\"30\"/>"
        "<line x=\"0\" y=\"58\" w=\"190\" h=\"0\" linewidth=\"0.5\"/>"
        "<text x=\"100\" y=\"30\" w=\"50\" h=\"8\" frame=\"left bottom\" "
        "font=\"DejaVu Serif 12 bold italic\" align=\"right top\">Kutu</text>"
        "</band></report>"));
    ReportData data;
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    data.setPicture(QStringLiteral("Picture1"), logo);
    // Twelve digits, one less than an EAN-13 code carries; the thirteenth is a check digit that
    // follows from the others. The item's text keeps the twelve as given.
    data.setVariable(QStringLiteral("Barkod"), QStringLiteral("869000000001"));
    data.setChartSeries(QStringLiteral("Grafik"),
                        {{QStringLiteral("Ocak"), 5}, {QStringLiteral("Şubat"), 7}});
    const ReportPage page = layOut(t, data)[0];
    // Items come in the order of the objects in the template, which the indexes below depend on.
    ASSERT_EQ(page.items.size(), 7);
    EXPECT_EQ(page.items[0].kind, ReportItem::Kind::Picture);
    // The margins are 10 on the left and 20 at the top, so an object at 0, 0 of the first band
    // lands at (10, 20).
    EXPECT_EQ(page.items[0].rect, QRectF(10, 20, 40, 20));
    EXPECT_EQ(page.items[0].image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(page.items[1].kind, ReportItem::Kind::Barcode);
    EXPECT_EQ(page.items[1].text, QStringLiteral("869000000001"));
    EXPECT_GT(page.items[1].bars.size(), 20); // EAN-13 has 30 bars
    // Bars are measured from the barcode's own corner and not from the sheet: this object starts
    // at 60 on the page, yet its bars must lie between 0 and 40. They must also end by 16 of the
    // 20 mm height; the extra 0.001 allows for rounding.
    for (const QRectF& bar : page.items[1].bars)
        EXPECT_TRUE(QRectF(0, 0, 40, 16.001).contains(bar)) << bar.x() << " " << bar.width();
    // "12AB" has letters, which EAN-13 cannot carry. The item keeps its place in the list but has
    // no bars, so one bad code does not stop the report.
    EXPECT_TRUE(page.items[2].bars.isEmpty());
    EXPECT_GT(page.items[3].bars.size(), 10);
    EXPECT_EQ(page.items[4].kind, ReportItem::Kind::Chart);
    EXPECT_EQ(page.items[4].series.size(), 2);
    EXPECT_EQ(page.items[5].kind, ReportItem::Kind::Line);
    // A line is a rectangle without height: the band's top of 20 plus 58 gives 78.
    EXPECT_EQ(page.items[5].rect, QRectF(10, 78, 190, 0));
    EXPECT_EQ(page.items[5].lineWidth, 0.5);
    const ReportItem& box = page.items[6];
    // The words in the attributes combine into flags, and the font text splits into a family that
    // may contain spaces, a size and its styles. Underline was not named, so it must stay off.
    EXPECT_EQ(box.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(box.align, Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(box.font.family, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(box.font.points, 12);
    EXPECT_TRUE(box.font.bold && box.font.italic && !box.font.underline);
}

struct BadTemplate
{
    const char* name;
    const char* xml;
    const char* reason; // empty where the reason is the XML reader's own (translated) text
};

void PrintTo(const BadTemplate& c, std::ostream* os)
{
    *os << c.name;
}

class ReportTemplateErrors : public ::testing::TestWithParam<BadTemplate>
{
};

TEST_P(ReportTemplateErrors, AreRefusedWithTheReasonAndLine)
{
    ReportTemplate t;
    QString error;
    EXPECT_FALSE(t.parse(GetParam().xml, &error));
    // An empty reason is contained in any message, so for the case "NotXml" only the next check on
    // the line number has force.
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().reason))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("(line "))) << error.toStdString();
}

// Apart from the broken XML, the cases are well-formed, so the refusal comes from the template's
// own rules. For the columns that are too wide, three of 63 with two gaps of 2 need 3 x 63 + 2 x 2
// = 193 mm, while A4 with margins of 10 leaves 190.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTemplateErrors,
    ::testing::Values(BadTemplate{"NotXml", "<report><band", ""},
                      BadTemplate{"OtherRoot", "<rapor/>", "no <report> element"},
                      BadTemplate{"UnknownBand",
                                  "<report><band kind=\"detay\" height=\"5\"/></report>",
                                  "unknown band kind \"detay\""},
                      BadTemplate{"BandWithoutHeight", "<report><band kind=\"title\"/></report>",
                                  "a band needs a height"},
                      BadTemplate{"GroupWithoutField",
                                  "<report><band kind=\"groupheader\" height=\"5\"/>"
                                  "</report>",
                                  "a group header needs a field"},
                      BadTemplate{"UnknownObject",
                                  "<report><band kind=\"title\" height=\"5\"><script "
                                  "x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></band></report>",
                                  "unknown object <script>"},
                      BadTemplate{"ObjectWithoutPlace",
                                  "<report><band kind=\"title\" height=\"5\"><text "
                                  "x=\"a\">x</text></band></report>",
                                  "needs numeric x, y, w and h"},
                      BadTemplate{"BarcodeType",
                                  "<report><band kind=\"title\" height=\"5\"><barcode "
                                  "type=\"QR\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></band></report>",
                                  "EAN13 or CODE128"},
                      BadTemplate{"UnknownPage", "<report page=\"B9\"/>", "unknown page \"B9\""},
                      BadTemplate{"ColumnsOutsideMasterData",
                                  "<report><band kind=\"title\" height=\"5\" columns=\"2\"/>"
                                  "</report>",
                                  "only a master data band has columns"},
                      BadTemplate{"NoColumns",
                                  "<report><band kind=\"masterdata\" height=\"5\" "
                                  "columns=\"0\"/></report>",
                                  "columns is a whole number from 1"},
                      BadTemplate{"ColumnsWiderThanThePage",
                                  "<report page=\"A4\" margins=\"10 10 10 10\"><band "
                                  "kind=\"masterdata\" height=\"5\" columns=\"3\" "
                                  "columnwidth=\"63\" columngap=\"2\"/></report>",
                                  "the columns do not fit between the margins"},
                      BadTemplate{"ColumnOrder",
                                  "<report><band kind=\"masterdata\" height=\"5\" "
                                  "columns=\"2\" columnorder=\"sideways\"/></report>",
                                  "columnorder is across or down"}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) { return std::string(info.param.name); });

TEST(ReportTemplate, PageSizeOrientationAndMarginsAreRead)
{
    // Landscape swaps the sides of A4, 210 x 297, and the four margins are read in the order left,
    // top, right, bottom.
    const ReportTemplate t = parsed(QStringLiteral("<report page=\"A4\" orientation=\"landscape\" "
                                                   "margins=\"5 6 7 8\"/>"));
    EXPECT_EQ(t.pageSize, QSizeF(297, 210));
    EXPECT_EQ(t.margins, QMarginsF(5, 6, 7, 8));
}

} // namespace

namespace {

// A document template (title, column header, rows, summary) whose body is repeated `times`.
QByteArray repeatedBody(int times)
{
    // One body has five bands, among them a column header and a page footer. Repeating it
    // therefore repeats the bands that print on every page, which is where the work could grow
    // with the square.
    const QByteArray body =
        "<band kind=\"title\" height=\"14\"><text x=\"0\" y=\"0\" w=\"190\" h=\"8\">DEPO "
        "HAREKET FİŞİ</text><text x=\"130\" y=\"8\" w=\"60\" h=\"5\">[DATE]</text></band>"
        "<band kind=\"columnheader\" height=\"7\"><rect x=\"0\" y=\"0.5\" w=\"190\" h=\"6\"/>"
        "<text x=\"1\" y=\"0.5\" w=\"12\" h=\"6\">Sıra</text><text x=\"15\" y=\"0.5\" w=\"85\" "
        "h=\"6\">Stok Adı</text></band>"
        "<band kind=\"masterdata\" dataset=\"L\" height=\"5\"><text x=\"0\" y=\"0\" w=\"50\" "
        "h=\"5\">[L.\"AD\"]</text><text x=\"50\" y=\"0\" w=\"50\" h=\"5\">[L.\"N\"]</text></band>"
        "<band kind=\"summary\" height=\"6\"><text x=\"0\" y=\"0\" w=\"100\" h=\"6\">Toplam "
        "[SUM(L.\"N\")]</text></band>"
        "<band kind=\"pagefooter\" height=\"6\"><text x=\"0\" y=\"0\" w=\"100\" h=\"6\">Sayfa "
        "[PAGE] / [PAGES]</text></band>";
    QByteArray xml = "<report page=\"A4\" margins=\"10 10 10 10\">";
    for (int i = 0; i < times; ++i)
        xml += body;
    return xml + "</report>";
}

// The number of placed items stands for the work done; unlike a time measurement it gives the same
// result on any machine.
qint64 itemCount(const ReportPages& pages)
{
    qint64 n = 0;
    for (const ReportPage& p : pages)
        n += p.items.size();
    return n;
}

} // namespace

// The work grows with the template's size, not with its square: a page prints only the
// headers and footers it has room for, so a body repeated four times as often gives about
// four times the items (a cost that repeats every header on every page would give sixteen).
TEST(ReportLayout, TheWorkGrowsLinearlyWithTheTemplatesSize)
{
    ReportData data;
    data.setDataset(QStringLiteral("L"), table({QStringLiteral("AD"), QStringLiteral("N")},
                                               {{QStringLiteral("ŞİŞE"), 1},
                                                {QStringLiteral("KAPAK"), 2},
                                                {QStringLiteral("ÇAY"), 3}}));
    qint64 items[2] = {0, 0};
    // Four times the size. With 200 bodies the column headers alone would need 200 x 7 = 1400 mm
    // and the page footers 200 x 6 = 1200 mm, far more than a sheet of 297 mm, so a page can take
    // only some of them.
    const int times[2] = {50, 200};
    for (int i = 0; i < 2; ++i) {
        ReportTemplate t;
        QString error;
        ASSERT_TRUE(t.parse(repeatedBody(times[i]), &error)) << error.toStdString();
        // Makes sure that the repeated bands were really read, 250 and then 1000, since the ratio
        // below would mean nothing if they were merged or dropped.
        ASSERT_EQ(t.bands.size(), 5 * times[i]);
        const ReportPages pages = layOut(t, data);
        items[i] = itemCount(pages);
        // No header or footer falls below the sheet.
        int offSheet = 0;
        // The small tolerance keeps a band that ends exactly at the sheet's edge from being
        // counted because of floating point rounding.
        for (const ReportPage& p : pages)
            for (const ReportItem& item : p.items)
                if ((item.band == Kind::ColumnHeader || item.band == Kind::PageFooter) &&
                    item.rect.bottom() > 297 + 1e-6)
                    ++offSheet;
        EXPECT_EQ(offSheet, 0) << times[i];
    }
    // Linear growth gives a ratio near 4; the bound of 5 leaves room for partly filled pages and
    // is still far below 16.
    EXPECT_LT(double(items[1]) / double(items[0]), 5.0) << items[0] << " then " << items[1];
}

// A template larger than the limit is refused with a message before it is read, from a file
// as from memory; one just under it is read.
TEST(ReportTemplate, ATemplateAboveTheSizeLimitIsRefusedWithAMessage)
{
    const QByteArray head = "<report>";
    const QByteArray tail = "</report>";
    // Spaces between the two tags keep the XML valid, so its size is the only reason to refuse it.
    // Taking off the lengths of both tags and adding 1 makes the whole text exactly one byte too
    // long.
    QByteArray big =
        head + QByteArray(int(ReportTemplate::MaxBytes) - head.size() - tail.size() + 1, ' ') +
        tail;
    ASSERT_EQ(big.size(), ReportTemplate::MaxBytes + 1);
    ReportTemplate t;
    QString error;
    EXPECT_FALSE(t.parse(big, &error));
    // The message names both the actual size and the limit, so the full text is compared here.
    EXPECT_EQ(error, QStringLiteral("Rapor şablonu çok büyük: %1 bayt, en çok %2 bayt olabilir")
                         .arg(ReportTemplate::MaxBytes + 1)
                         .arg(ReportTemplate::MaxBytes));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BUYUK.FRF"));
    {
        // The inner block closes the file, which writes out buffered data, before load() reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    // Clears the message left by parse(), which begins with the same words and would let the check
    // pass even if load() set none.
    error.clear();
    EXPECT_FALSE(t.load(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Rapor şablonu çok büyük: ")))
        << error.toStdString();

    // Removes one of the filling spaces, right after the opening tag. A text of exactly MaxBytes
    // must be accepted, so the limit itself is still allowed, and the same template object can be
    // used again after two refusals.
    big.remove(head.size(), 1); // exactly at the limit
    EXPECT_TRUE(t.parse(big, &error)) << error.toStdString();
}
