/*
 * Checks that a report template can be loaded, edited and written back as text without disturbing
 * what was not edited. The shipped templates are loaded and compared byte for byte, then handed to
 * the report engine's own reader. A deliberately odd template shows that quotes, blanks and
 * unknown names outlive an edit, and malformed inputs must be refused with a reason. Items are
 * addressed by a pair of band and object index, where -1 means none, so {0, 0} is the first object
 * of the first band and {-1, -1} the report itself.
 */
#include "designer/TemplateDocument.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList shippedTemplates()
{
    QStringList out;
    const QDir frf(QDir(builtProgramDir()).filePath(QStringLiteral("FRF")));
    for (const QString& name : frf.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QLatin1String(".frf"), Qt::CaseInsensitive) ||
            name.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
            out << frf.filePath(name);
    return out;
}

// Every shipped template is listed; a missing FRF folder must not pass as "nothing to check".
TEST(ShippedTemplates, AreThere)
{
    EXPECT_GE(shippedTemplates().size(), 20);
}

TEST(ShippedTemplates, OpenAndSaveWithoutEditsGiveBackTheSameBytes)
{
    // An empty list would let this loop pass without checking anything; the size check in the test
    // before it covers that.
    for (const QString& path : shippedTemplates()) {
        SCOPED_TRACE(path.toStdString());
        designer::TemplateDocument doc;
        QString error;
        ASSERT_TRUE(doc.load(path, &error)) << error.toStdString();
        EXPECT_FALSE(doc.modified());
        EXPECT_EQ(doc.bytes(), readAll(path));
        // Unchanged bytes alone would not show that the template was understood, so the engine
        // must also be able to read it and at least one band must be found.
        ReportTemplate t;
        EXPECT_TRUE(doc.engineTemplate(&t, &error)) << error.toStdString();
        EXPECT_GT(doc.bandCount(), 0);
    }
}

// What the designer does not know, and how a file happens to be written, survives an edit
// made elsewhere in the file.
const QByteArray kUnusual =
    "<?xml version='1.0' encoding='UTF-8'?>\r\n"
    "<!-- hand-written -->\r\n"
    "<report page=\"A4\" margins='5 5 5 5' author=\"Ayşe &amp; Şükrü\" >\r\n"
    "\t<variable name=\"Toplam\" type=\"number\" default=\"0\"/>\r\n"
    "\t<band kind=\"title\" height=\"12\" color=\"#ffeedd\">\r\n"
    "\t\t<text x=\"0\" y=\"0\" w=\"50\" h=\"6\" tooltip='a \"b\"'>İşlem &lt;Özet&gt;</text>\r\n"
    "\t\t<rect x=\"0\" y=\"6\" w=\"50\" h=\"5\" />\r\n"
    "\t\t<text x = \"60\" y=\"0\" w=\"30\" h=\"6\"><![CDATA[[Toplam] <brüt>]]></text>\r\n"
    "\t</band>\r\n"
    "</report>\r\n";

TEST(TemplateXmlKeeping, UnknownElementsAttributesQuotesAndBlanksSurvive)
{
    designer::TemplateDocument doc;
    QString error;
    ASSERT_TRUE(doc.loadBytes(kUnusual, &error)) << error.toStdString();
    EXPECT_EQ(doc.bytes(), kUnusual);

    // Text comes back decoded from both entities and CDATA. The variable element does not count as
    // a band, and the rect holds index 1, which makes the CDATA text object 2.
    EXPECT_EQ(doc.node({0, 0})->textContent(), QStringLiteral("İşlem <Özet>"));
    EXPECT_EQ(doc.node({0, 2})->textContent(), QStringLiteral("[Toplam] <brüt>"));
    EXPECT_EQ(doc.node({-1, -1})->attributeValue("author"), QStringLiteral("Ayşe & Şükrü"));

    // Only the x value may change, from 0 to 2.5. The untouched y and the blank before the closing
    // slash must stay as written.
    ASSERT_TRUE(doc.moveObject({0, 1}, 2.5, 0, &error)) << error.toStdString();
    QByteArray expected = kUnusual;
    expected.replace("<rect x=\"0\" y=\"6\" w=\"50\" h=\"5\" />",
                     "<rect x=\"2.5\" y=\"6\" w=\"50\" h=\"5\" />");
    EXPECT_EQ(doc.bytes(), expected);
}

TEST(TemplateXmlKeeping, ChangedValuesAreEscapedForTheirQuotes)
{
    designer::TemplateDocument doc;
    QString error;
    ASSERT_TRUE(doc.loadBytes(kUnusual, &error));
    // The tooltip is written in single quotes, so an apostrophe in the new value has to become an
    // entity, or it would end the attribute early.
    ASSERT_TRUE(
        doc.setProperty({0, 0}, QStringLiteral("tooltip"), QStringLiteral("it's <&>"), &error));
    ASSERT_TRUE(doc.setText({0, 0}, QStringLiteral("A & B < C"), &error));
    EXPECT_TRUE(doc.bytes().contains("tooltip='it&apos;s &lt;&amp;&gt;'"))
        << doc.bytes().constData();
    EXPECT_TRUE(doc.bytes().contains(">A &amp; B &lt; C</text>"));

    // Loading the result again proves that the escaping can be reversed: the values read are the
    // ones that were set.
    designer::TemplateDocument again;
    ASSERT_TRUE(again.loadBytes(doc.bytes(), &error)) << error.toStdString();
    EXPECT_EQ(again.node({0, 0})->attributeValue("tooltip"), QStringLiteral("it's <&>"));
    EXPECT_EQ(again.node({0, 0})->textContent(), QStringLiteral("A & B < C"));
}

// One malformed input. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct MalformedCase
{
    const char* name;
    QByteArray bytes;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// bytes.
void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedTemplate : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedTemplate, IsRefusedWithTheReason)
{
    designer::TemplateDocument doc;
    QString error;
    EXPECT_FALSE(doc.loadBytes(GetParam().bytes, &error));
    EXPECT_FALSE(error.isEmpty());
    // After a refused load the document holds no tree, so even the report itself has no node.
    EXPECT_EQ(doc.node({-1, -1}), nullptr);
}

// NotAReport is well-formed XML with the wrong root element, so being parseable is not enough to
// be accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTemplate,
    ::testing::Values(MalformedCase{"Empty", ""},
                      MalformedCase{"UnclosedElement",
                                    "<report><band kind=\"title\" height=\"5\">"},
                      MalformedCase{"MismatchedTag", "<report></band>"},
                      MalformedCase{"AttributeWithoutQuotes", "<report page=A4/>"},
                      MalformedCase{"NotAReport", "<html/>"},
                      MalformedCase{"TwoRoots", "<report/><report/>"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
