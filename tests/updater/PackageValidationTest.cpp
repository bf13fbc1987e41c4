// A template of the package whose pages are damaged (a system table's pages, a user table's index
// root or its list of data pages, the header) is refused before anything of the installation
// changes: the engine's full validation visits every page of the file, also where no program
// reads while a template is looked into.
#include "UpdaterFixture.h"

#include "updater/update/UpdateProcedure.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRandomGenerator>

using updater::UpdateOutcome;
using updater::UpdateProcedure;

namespace {

// Every file under the folder by its path there, with a digest of its bytes (to tell bytes that
// changed, not to guard against forgery: a quick one).
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(QDir(folder).relativeFilePath(path), hash.result());
    }
    return files;
}

// The pages the engine lists for a table (RDB$PAGES: its pointer pages, type 4, and its index
// root, type 6) of the kinds asked for.
QList<int> pagesOf(const QString& database, const char* table, std::initializer_list<int> types)
{
    DirectDatabase db(database);
    QList<int> pages;
    for (const int type : types) {
        const auto rows = db::Query::rows(
            db.tr,
            QStringLiteral("select p.RDB$PAGE_NUMBER as N from RDB$PAGES p join RDB$RELATIONS r "
                           "on r.RDB$RELATION_ID = p.RDB$RELATION_ID "
                           "where r.RDB$RELATION_NAME = :T and p.RDB$PAGE_TYPE = :K"),
            {{QStringLiteral("T"), QString::fromLatin1(table)}, {QStringLiteral("K"), type}});
        for (const auto& row : rows)
            pages << row.value(QStringLiteral("N")).toInt();
    }
    db.tr.rollback();
    db.db.detach();
    return pages;
}

constexpr int kPointerPage = 4;
constexpr int kIndexRootPage = 6;

// Overwrites the pages with bytes of a fixed seed, as a disk or a copy gone wrong leaves them.
void scramble(const QString& database, const QList<int>& pages)
{
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The page size is a 16-bit number at offset 16 of the header page (page 0).
    const QByteArray header = file.read(18);
    ASSERT_EQ(header.size(), 18);
    const int pageSize =
        static_cast<unsigned char>(header[16]) | (static_cast<unsigned char>(header[17]) << 8);
    ASSERT_GE(pageSize, 1024);
    QRandomGenerator random(85);
    for (const int page : pages) {
        ASSERT_GE(page, 0);
        QByteArray bytes(pageSize, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        ASSERT_TRUE(file.seek(static_cast<qint64>(page) * pageSize));
        ASSERT_EQ(file.write(bytes), pageSize);
    }
}

enum class Damage { SystemPages, UserIndexRoot, UserPointerPage, Header };

struct ValidationCase
{
    const char* name;
    const char* file;      // the package's database
    const char* userTable; // a table of its own that holds rows
    Damage damage;
    const char* reason; // the start of what the message says is wrong
};

void PrintTo(const ValidationCase& c, std::ostream* os)
{
    *os << c.name;
}

class PackageValidationTest : public UpdaterFixture,
                              public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(PackageValidationTest, DamagedDatabaseIsRefusedWithTheInstallationUnchanged)
{
    const ValidationCase& c = GetParam();
    fillPackage();
    const QString shipped = packageFile(QString::fromLatin1(c.file));
    QList<int> pages;
    switch (c.damage) {
    case Damage::SystemPages:
        // The grants and the limbo transactions: no program reads them while a template is
        // looked into or copied, only a backup or a new period's first use does.
        pages = pagesOf(shipped, "RDB$USER_PRIVILEGES", {kPointerPage, kIndexRootPage}) +
                pagesOf(shipped, "RDB$TRANSACTIONS", {kPointerPage});
        break;
    case Damage::UserIndexRoot:
        // Read only when an index of the table is, never by counting its rows.
        pages = pagesOf(shipped, c.userTable, {kIndexRootPage});
        break;
    case Damage::UserPointerPage:
        // The list of the table's data pages.
        pages = pagesOf(shipped, c.userTable, {kPointerPage});
        break;
    case Damage::Header:
        pages = {0};
        break;
    }
    ASSERT_FALSE(pages.isEmpty());
    scramble(shipped, pages);
    const QMap<QString, QByteArray> before = filesUnder(root());

    const UpdateOutcome outcome =
        UpdateProcedure(structures_, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(structures_.updated.isEmpty());
    const QMap<QString, QByteArray> after = filesUnder(root());
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    ASSERT_EQ(recorded_.messages.size(), 1) << recorded_.log.join(QLatin1Char('\n')).toStdString();
    const QString prefix = QStringLiteral("GÜNCELLEME PAKETİNDEKİ %1 DOSYASI KULLANILAMIYOR (%2")
                               .arg(QString::fromLatin1(c.file), QString::fromUtf8(c.reason));
    EXPECT_TRUE(recorded_.messages.first().startsWith(prefix))
        << recorded_.messages.first().toStdString();
    EXPECT_TRUE(recorded_.messages.first().endsWith(QStringLiteral("), GÜNCELLEME YAPILMADI.")));
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PackageValidationTest,
    ::testing::Values(ValidationCase{"CompanyTemplateSystemPages", "SABLON.GD_", "STOK",
                                     Damage::SystemPages, "veritabanı bozuk: tam doğrulama"},
                      ValidationCase{"CompanyTemplateUserIndexRoot", "SABLON.GD_", "STOK",
                                     Damage::UserIndexRoot, "veritabanı bozuk: tam doğrulama"},
                      ValidationCase{"CompanyTemplateUserPointerPage", "SABLON.GD_", "STOK",
                                     Damage::UserPointerPage, "veritabanı bozuk: tam doğrulama"},
                      ValidationCase{"CompanyTemplateHeader", "SABLON.GD_", "STOK", Damage::Header,
                                     "veritabanı olarak açılamadı"},
                      ValidationCase{"SystemTemplateSystemPages", "RAVOSYS.GD_", "PRGUSER",
                                     Damage::SystemPages, "veritabanı bozuk: tam doğrulama"},
                      ValidationCase{"SystemTemplateUserIndexRoot", "RAVOSYS.GD_", "PRGUSER",
                                     Damage::UserIndexRoot, "veritabanı bozuk: tam doğrulama"},
                      ValidationCase{"SystemTemplateUserPointerPage", "RAVOSYS.GD_", "PRGUSER",
                                     Damage::UserPointerPage, "veritabanı bozuk: tam doğrulama"},
                      ValidationCase{"SystemTemplateHeader", "RAVOSYS.GD_", "PRGUSER",
                                     Damage::Header, "veritabanı olarak açılamadı"}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
