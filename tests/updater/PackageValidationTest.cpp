// A template of the package whose pages are damaged (a system table's pages, a user table's index
// root or its list of data pages, the header) is refused before anything of the installation
// changes: the engine's full validation visits every page of the file, also where no program
// reads while a template is looked into.
#include "PackageDamage.h"

#include "updater/update/UpdateProcedure.h"

using updater::UpdateOutcome;
using updater::UpdateProcedure;

// The span of index roots, in file order, the scan goes over in each template (the catalogue's
// first: the tables every reading of the structure goes through), and the step it takes over
// them: every third root. Each damaged root costs a whole update with the helper's reading and
// a backup; the roots between fail in the same few ways (refused by the validation, by the
// reading, or installed sound), and the index segments' own root has a test of its own.
constexpr int kScannedIndexRoots = 26;
constexpr int kIndexRootStride = 3;
// The scan's pages in tests of a few each: one installation serves them.
constexpr int kIndexRootsPerTest = 5;

namespace {

// The pages the engine lists for a table (RDB$PAGES: its pointer pages and its index root) of
// the kinds asked for.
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

// The refusal names the package's file in Turkish; the engine's own words, when given, come only
// after ours as their detail, and never name the temporary copy the check read.
void expectTurkishRefusal(const RecordingSink& recorded, const QString& file)
{
    ASSERT_EQ(recorded.messages.size(), 1) << recorded.log.join(QLatin1Char('\n')).toStdString();
    const QString& message = recorded.messages.first();
    const QString prefix =
        QStringLiteral("GÜNCELLEME PAKETİNDEKİ %1 DOSYASI KULLANILAMIYOR (").arg(file);
    EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("), GÜNCELLEME YAPILMADI.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("paket.gdb"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QDir::tempPath())) << message.toStdString();
    const QString ours =
        message.mid(prefix.size()).section(QStringLiteral("; veritabanı motorunun iletisi:"), 0, 0);
    for (const char* english : {"database", "error", "file", "page", "operation", "found"})
        EXPECT_FALSE(ours.contains(QString::fromLatin1(english), Qt::CaseInsensitive))
            << message.toStdString();
    EXPECT_EQ(recorded.captions, QStringList{QStringLiteral("DİKKAT")});
}

enum class Outcome { Refused, RefusedOrInstalledSound };

// The update on the road the window takes, with a package whose file was damaged: it stops
// with the installation as it was, byte for byte, or it installs a template that a backup and
// its restore read whole.
class DamagedTemplateTest : public UpdaterFixture
{
protected:
    // A package of the one template as built, a fresh run's records: the cases of one test
    // share its installation, which a refused case leaves as it was.
    QString shipOnly(const QString& file)
    {
        for (const QString& name :
             QDir(package()).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(packageFile(name));
        copy(builtTemplate(file == QStringLiteral("SABLON.GD_") ? QStringLiteral("SABLON.GDB")
                                                                : QStringLiteral("SABSYS.GDB")),
             file);
        for (QStringList* list :
             {&recorded_.log, &recorded_.script, &recorded_.messages, &recorded_.captions})
            list->clear();
        structures_.updated.clear();
        return packageFile(file);
    }

    void expectRefusedOrSound(const QString& file, Outcome expected)
    {
        const QMap<QString, QByteArray> before = filesUnder(root());

        const UpdateOutcome outcome =
            UpdateProcedure(structures_, recorded_.sink).run(root(), package());

        if (!outcome.stopped) {
            ASSERT_EQ(expected, Outcome::RefusedOrInstalledSound)
                << "installed: " << recorded_.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(outcome.clean()) << recorded_.log.join(QLatin1Char('\n')).toStdString();
            const QString installed = file == QStringLiteral("SABLON.GD_")
                                          ? paths().installedCompanyTemplate()
                                          : paths().installedSystemTemplate();
            EXPECT_EQ(backupAndRestoreProblem(installed), QString());
            return;
        }
        EXPECT_TRUE(structures_.updated.isEmpty());
        const QMap<QString, QByteArray> after = filesUnder(root());
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        expectTurkishRefusal(recorded_, file);
    }
};

enum class Region { Whole, Body, Middle, Tail };

// Bytes [from, to) of a page of the size: the whole page, all but its header (the type, flags,
// generation and number the engine checks first), a kilobyte from its middle, its last one.
std::pair<int, int> regionOf(Region region, int pageSize)
{
    switch (region) {
    case Region::Whole:
        return {0, pageSize};
    case Region::Body:
        return {32, pageSize};
    case Region::Middle:
        return {pageSize / 2 - 512, pageSize / 2 + 512};
    case Region::Tail:
        return {pageSize - 1024, pageSize};
    }
    return {0, pageSize};
}

struct PageDamage
{
    const char* file;
    const char* typeName;
    int pageType;
};

void PrintTo(const PageDamage& c, std::ostream* os)
{
    *os << c.file << ' ' << c.typeName;
}

class PageDamageTest : public DamagedTemplateTest, public ::testing::WithParamInterface<PageDamage>
{
};

// The first page of the type in the file, damaged in each region in turn.
TEST_P(PageDamageTest, IsRefusedInTurkishOrInstalledSound)
{
    const PageDamage& c = GetParam();
    const QString file = QString::fromLatin1(c.file);
    for (Region region : {Region::Whole, Region::Body, Region::Middle, Region::Tail}) {
        SCOPED_TRACE(static_cast<int>(region));
        const QString shipped = shipOnly(file);
        const QList<int> pages =
            c.pageType == kHeaderPage ? QList<int>{0} : pagesOfType(shipped, c.pageType);
        ASSERT_FALSE(pages.isEmpty()) << c.typeName;
        const auto [from, to] = regionOf(region, pageSizeOf(shipped));
        scrambleRange(shipped, {pages.first()}, from, to);
        // A header without its page size or on-disk version is no database of this engine.
        expectRefusedOrSound(file, c.pageType == kHeaderPage &&
                                           (region == Region::Whole || region == Region::Body)
                                       ? Outcome::Refused
                                       : Outcome::RefusedOrInstalledSound);
    }
}

std::vector<PageDamage> pageDamages()
{
    const struct
    {
        const char* name;
        int type;
    } types[] = {{"Header", kHeaderPage},
                 {"PageInventory", kPageInventoryPage},
                 {"TransactionInventory", kTransactionInventoryPage},
                 {"Pointer", kPointerPage},
                 {"Data", kDataPage},
                 {"IndexRoot", kIndexRootPage},
                 {"BTree", kBTreePage},
                 {"Generator", kGeneratorPage},
                 {"ScnInventory", kScnInventoryPage}};
    std::vector<PageDamage> cases;
    for (const char* file : {"SABLON.GD_", "RAVOSYS.GD_"})
        for (const auto& t : types)
            cases.push_back({file, t.name, t.type});
    return cases;
}

std::string pageDamageName(const ::testing::TestParamInfo<PageDamage>& info)
{
    return std::string(info.param.file[0] == 'S' ? "Company" : "System") + info.param.typeName;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageDamageTest, ::testing::ValuesIn(pageDamages()), pageDamageName);

struct IndexRootScan
{
    const char* file;
    std::vector<int> places; // the index-root pages' places among them in file order
};

void PrintTo(const IndexRootScan& c, std::ostream* os)
{
    *os << c.file << ' ' << c.places.front();
}

class IndexRootScanTest : public DamagedTemplateTest,
                          public ::testing::WithParamInterface<IndexRootScan>
{
};

// Each scanned index root in turn, with its page header kept: the validation does not
// read an index's descriptors, the catalogue's reading through them does.
TEST_P(IndexRootScanTest, IsRefusedInTurkishOrInstalledSound)
{
    const IndexRootScan& c = GetParam();
    const QString file = QString::fromLatin1(c.file);
    for (const int nth : c.places) {
        SCOPED_TRACE(nth);
        const QString shipped = shipOnly(file);
        const QList<int> roots = pagesOfType(shipped, kIndexRootPage);
        ASSERT_GT(roots.size(), nth);
        scrambleRange(shipped, {roots.at(nth)}, 32, pageSizeOf(shipped));
        expectRefusedOrSound(file, Outcome::RefusedOrInstalledSound);
    }
}

std::vector<IndexRootScan> indexRootScans()
{
    std::vector<IndexRootScan> cases;
    for (const char* file : {"SABLON.GD_", "RAVOSYS.GD_"}) {
        IndexRootScan scan{file, {}};
        for (int nth = 0; nth < kScannedIndexRoots; nth += kIndexRootStride) {
            scan.places.push_back(nth);
            if (static_cast<int>(scan.places.size()) == kIndexRootsPerTest) {
                cases.push_back(scan);
                scan.places.clear();
            }
        }
        if (!scan.places.empty())
            cases.push_back(scan);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(First, IndexRootScanTest, ::testing::ValuesIn(indexRootScans()),
                         [](const ::testing::TestParamInfo<IndexRootScan>& info) {
                             return std::string(info.param.file[0] == 'S' ? "Company" : "System") +
                                    std::to_string(info.param.places.front());
                         });

// The index root of the catalogue's index segments with its page header kept: the engine's
// validation finds nothing, the reading of the structure fails on it.
TEST_F(DamagedTemplateTest, IndexSegmentsRootOfEitherTemplateIsRefused)
{
    for (const char* name : {"SABLON.GD_", "RAVOSYS.GD_"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        shipOnly(file);
        const QList<int> roots = pagesOf(packageFile(file), "RDB$INDEX_SEGMENTS", {6});
        ASSERT_EQ(roots.size(), 1);
        scrambleRange(packageFile(file), roots, 32, pageSizeOf(packageFile(file)));
        expectRefusedOrSound(file, Outcome::Refused);
    }
}

// A generator page filled with garbage: every generator of the template holds a value its key
// column cannot take.
TEST_F(DamagedTemplateTest, GeneratorGarbageIsRefusedNamingTheGenerator)
{
    for (const char* name : {"SABLON.GD_", "RAVOSYS.GD_"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        shipOnly(file);
        const QList<int> pages = pagesOfType(packageFile(file), kGeneratorPage);
        ASSERT_FALSE(pages.isEmpty());
        // The page's header and its sequence number kept: the values only.
        scrambleRange(packageFile(file), {pages.first()}, 32, pageSizeOf(packageFile(file)));
        expectRefusedOrSound(file, Outcome::Refused);
        if (!recorded_.messages.isEmpty()) {
            EXPECT_TRUE(recorded_.messages.first().contains(QStringLiteral("üreteci")))
                << recorded_.messages.first().toStdString();
        }
    }
}

struct StateCase
{
    const char* name;
    QStringList gfix; // the engine's tool's arguments before the file
    const char* reason;
};

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class DatabaseStateTest : public DamagedTemplateTest,
                          public ::testing::WithParamInterface<StateCase>
{
};

// A template no period made from it could be written to is refused, whichever it is.
TEST_P(DatabaseStateTest, TemplateThatCannotBeWrittenIsRefused)
{
    const StateCase& c = GetParam();
    for (const char* name : {"SABLON.GD_", "RAVOSYS.GD_"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        shipOnly(file);
        ASSERT_EQ(runEngineTool(QStringLiteral("gfix"),
                                c.gfix + QStringList{QStringLiteral("-user"),
                                                     QStringLiteral("SYSDBA"), packageFile(file)}),
                  QString());
        expectRefusedOrSound(file, Outcome::Refused);
        if (!recorded_.messages.isEmpty()) {
            EXPECT_TRUE(recorded_.messages.first().contains(QString::fromUtf8(c.reason)))
                << recorded_.messages.first().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, DatabaseStateTest,
    ::testing::Values(StateCase{"ReadOnly",
                                {QStringLiteral("-mode"), QStringLiteral("read_only")},
                                "salt okunur"},
                      StateCase{"SingleShutdown",
                                {QStringLiteral("-shut"), QStringLiteral("single"),
                                 QStringLiteral("-force"), QStringLiteral("0")},
                                "shutdown"},
                      StateCase{"MultiShutdown",
                                {QStringLiteral("-shut"), QStringLiteral("multi"),
                                 QStringLiteral("-force"), QStringLiteral("0")},
                                "shutdown"},
                      StateCase{"FullShutdown",
                                {QStringLiteral("-shut"), QStringLiteral("full"),
                                 QStringLiteral("-force"), QStringLiteral("0")},
                                "shutdown"}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// A package file that is a link to nothing is a file the package lost: the update stops
// instead of going on without it.
TEST_F(DamagedTemplateTest, DanglingLinkIsRefusedNotSkipped)
{
    for (const char* name : {"SABLON.GD_", "RAVOSYS.GD_", "Ravo_"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        // Beside a sound template, for the program.
        shipOnly(file.endsWith(QStringLiteral(".GD_")) ? file : QStringLiteral("SABLON.GD_"));
        QFile::remove(packageFile(file));
        ASSERT_TRUE(QFile::link(packageFile(QStringLiteral("yok.gdb")), packageFile(file)));
        expectRefusedOrSound(file, Outcome::Refused);
        if (!recorded_.messages.isEmpty()) {
            EXPECT_TRUE(recorded_.messages.first().contains(QStringLiteral("bağlantı")))
                << recorded_.messages.first().toStdString();
        }
    }
}

} // namespace
