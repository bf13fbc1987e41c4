// Every column of the company and system templates that holds another record's key, code,
// series, number or name has a row in core::referenceMap(), and every row names a column the
// templates have.
//
// A reference column, by rule: a column of a type a key, a code, a series or a number is held
// in (INTEGER, SMALLINT, BIGINT, NUMERIC, DECIMAL, VARCHAR, CHAR) other than the table's own
// REFNO, whose name ends in REFNO, NO, DEPO or SERI, or holds CARI, DVZ, BANKA, KUL or DONEM
// (GIRISCARI, TAHBANKA, KULID, ALTERDVZ, EVRSERI and EVRNO of an order's closing, the period
// code of a company right). References outside the rule (CPARABR, CRVIRMAN, the user names in
// PRGKUL) are in the map all the same; columns the rule takes that hold no reference (a
// document's own series and number, a tax number) are core::referenceExceptions(), each with
// its reason.
#include "core/ReferenceMap.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct Column
{
    QString table;
    QString name;
    QString type;
};

QString withoutComments(QString sql)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return sql.remove(comment);
}

// The columns of CREATE TABLE and ALTER TABLE ... ADD in one script's text.
QList<Column> columnsOf(const QString& script)
{
    static const QRegularExpression create(
        QStringLiteral("CREATE TABLE\\s+(\\w+)\\s*\\((.*?)\\n\\);"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression added(
        QStringLiteral("ALTER TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)\\s+(\\w+)"));
    const QString sql = withoutComments(script);
    QList<Column> columns;
    for (auto m = create.globalMatch(sql); m.hasNext();) {
        const auto table = m.next();
        for (const QString& line : table.captured(2).split(QLatin1Char('\n'))) {
            const QStringList parts = line.trimmed().split(
                QRegularExpression(QStringLiteral("[\\s,(]+")), Qt::SkipEmptyParts);
            if (parts.size() < 2 || parts[0] == QLatin1String("CONSTRAINT"))
                continue;
            columns.append({table.captured(1), parts[0], parts[1]});
        }
    }
    for (auto m = added.globalMatch(sql); m.hasNext();) {
        const auto column = m.next();
        if (column.captured(2) != QLatin1String("CONSTRAINT"))
            columns.append({column.captured(1), column.captured(2), column.captured(3)});
    }
    return columns;
}

// The columns of the scripts of one template: the main script and those of its folder in name
// order, as the build runs them.
QList<Column> templateColumns(const QString& main, const QString& folder)
{
    const QDir data(QStringLiteral(RAVO_DATA_DIR));
    QStringList files{data.filePath(main)};
    for (const QString& f :
         QDir(data.filePath(folder)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << data.filePath(folder + QLatin1Char('/') + f);
    QList<Column> columns;
    for (const QString& path : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        columns += columnsOf(QString::fromUtf8(file.readAll()));
    }
    return columns;
}

QList<Column> allTemplateColumns()
{
    return templateColumns(QStringLiteral("sablon.sql"), QStringLiteral("sablon")) +
           templateColumns(QStringLiteral("sabsys.sql"), QStringLiteral("sabsys"));
}

bool isReferenceByRule(const Column& c)
{
    static const QStringList keyTypes{QStringLiteral("INTEGER"), QStringLiteral("SMALLINT"),
                                      QStringLiteral("BIGINT"),  QStringLiteral("NUMERIC"),
                                      QStringLiteral("DECIMAL"), QStringLiteral("VARCHAR"),
                                      QStringLiteral("CHAR")};
    if (!keyTypes.contains(c.type) || c.name == QLatin1String("REFNO"))
        return false;
    for (const char* end : {"REFNO", "NO", "DEPO", "SERI"})
        if (c.name.endsWith(QLatin1String(end)))
            return true;
    for (const char* part : {"CARI", "DVZ", "BANKA", "KUL", "DONEM"})
        if (c.name.contains(QLatin1String(part)))
            return true;
    return false;
}

QString key(const QString& table, const QString& column)
{
    return table + QLatin1Char('.') + column;
}

QSet<QString> mappedColumns()
{
    QSet<QString> mapped;
    for (const core::Reference& r : core::referenceMap())
        mapped.insert(key(QString::fromLatin1(r.table), QString::fromLatin1(r.column)));
    return mapped;
}

QSet<QString> exceptedColumns()
{
    QSet<QString> excepted;
    for (const core::ReferenceException& e : core::referenceExceptions())
        excepted.insert(key(QString::fromLatin1(e.table), QString::fromLatin1(e.column)));
    return excepted;
}

// The columns the rule takes that have neither a row nor an exception.
QStringList withoutARow(const QList<Column>& columns)
{
    const QSet<QString> mapped = mappedColumns();
    const QSet<QString> excepted = exceptedColumns();
    QStringList missing;
    for (const Column& c : columns)
        if (isReferenceByRule(c) && !mapped.contains(key(c.table, c.name)) &&
            !excepted.contains(key(c.table, c.name)))
            missing << key(c.table, c.name);
    return missing;
}

} // namespace

TEST(ReferenceMap, EveryReferenceColumnOfTheTemplatesHasARow)
{
    const QList<Column> columns = allTemplateColumns();
    ASSERT_GT(columns.size(), 300); // the scripts were found and read

    QSet<QString> mapped;
    for (const core::Reference& r : core::referenceMap()) {
        const QString k = key(QString::fromLatin1(r.table), QString::fromLatin1(r.column));
        EXPECT_FALSE(mapped.contains(k)) << k.toStdString() << " has two rows";
        mapped.insert(k);
    }
    const QSet<QString> excepted = exceptedColumns();

    EXPECT_EQ(withoutARow(columns), QStringList())
        << "these hold a key, code, series or number by their names: give each a row in "
           "core/ReferenceMap.cpp (what a change or delete of its target does), or an exception "
           "with the reason";
    QSet<QString> existing;
    for (const Column& c : columns)
        existing.insert(key(c.table, c.name));
    for (const QString& k : mapped)
        EXPECT_TRUE(existing.contains(k)) << k.toStdString() << " is in the map but in no template";
    for (const QString& k : excepted) {
        EXPECT_TRUE(existing.contains(k)) << k.toStdString() << " is excepted but in no template";
        EXPECT_FALSE(mapped.contains(k)) << k.toStdString() << " is both mapped and excepted";
    }
}

// A reference planted in a script is found whatever it is held as: a key, a series, a number
// of NUMERIC type, a code or a name; the other columns are not taken.
TEST(ReferenceMap, APlantedReferenceColumnOfAnyTypeWithoutARowIsFound)
{
    const QList<Column> planted = columnsOf(QStringLiteral(
        "/* planted */\nCREATE TABLE PLANTED (\n  REFNO INTEGER NOT NULL,\n  SIPREFNO INTEGER,\n"
        "  EVRSERI VARCHAR(4),\n  EVRNO NUMERIC(18,1),\n  DONEM VARCHAR(4),\n"
        "  KAYNAKKUL CHAR(15),\n  ACK VARCHAR(30),\n  MIKTAR NUMERIC(18,4),\n"
        "  TARIH DATE,\n  CONSTRAINT PK_PLANTED PRIMARY KEY (REFNO)\n);\n"
        "ALTER TABLE PLANTED ADD BELGENO BIGINT;\nALTER TABLE STKHAREKET ADD HEDEFDEPO "
        "DECIMAL(18,0);\n"));
    EXPECT_EQ(withoutARow(planted),
              (QStringList{QStringLiteral("PLANTED.SIPREFNO"), QStringLiteral("PLANTED.EVRSERI"),
                           QStringLiteral("PLANTED.EVRNO"), QStringLiteral("PLANTED.DONEM"),
                           QStringLiteral("PLANTED.KAYNAKKUL"), QStringLiteral("PLANTED.BELGENO"),
                           QStringLiteral("STKHAREKET.HEDEFDEPO")}));
}

TEST(ReferenceMap, EveryRowSaysWhatKeepsItAndWhy)
{
    for (const core::Reference& r : core::referenceMap()) {
        const QString k = key(QString::fromLatin1(r.table), QString::fromLatin1(r.column));
        EXPECT_FALSE(QString::fromUtf8(r.holder).isEmpty()) << k.toStdString();
        EXPECT_FALSE(QString::fromUtf8(r.note).isEmpty()) << k.toStdString();
        EXPECT_FALSE(QString::fromLatin1(r.target).isEmpty()) << k.toStdString();
        // A refusal or a carried change is kept somewhere that can be named.
        const bool guarded =
            r.onDelete == core::TargetEffect::Refused || r.onChange == core::TargetEffect::Refused;
        if (guarded) {
            EXPECT_NE(r.guard, core::ReferenceGuard::None) << k.toStdString();
        }
        if (r.guard != core::ReferenceGuard::None) {
            EXPECT_FALSE(QString::fromUtf8(r.where).isEmpty()) << k.toStdString();
        }
    }
}
