// The "Parametreler" items of the points of sale, series and date defaults open their
// windows modally from Ravon's main window.
#include "admin/AdminFixture.h"
#include "admin/ui/EvrSeriUn.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"
#include "admin/ui/SanokTanitUn.h"
#include "admin/ui/TarihSecUn.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

struct WiringCase
{
    // The caption is UTF-8 and finds the menu action; className is the window's class without its
    // namespace, which the test puts in front.
    const char* caption;
    const char* className;
};

void PrintTo(const WiringCase& c, std::ostream* os)
{
    *os << c.className;
}

class ParameterWindowsWiring : public AdminFixture, public ::testing::WithParamInterface<WiringCase>
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the pointer below is taken from its data module.
        // ravon::dm only borrows that object, so tear-down clears it before the base class
        // releases anything.
        AdminFixture::SetUp();
        // The openers use the program's data module.
        ravon::dm = AdminFixture::dm.get();
        ravon::registerAdminWindows();
    }
    void TearDown() override
    {
        ravon::dm = nullptr;
        AdminFixture::TearDown();
    }
};

TEST_P(ParameterWindowsWiring, ItemOpensItsWindowModally)
{
    ravon::TMainFrm main;
    QString shownClass;
    bool modal = false;
    // A modal window keeps trigger() from returning, so the look at it is queued beforehand and
    // runs inside the window's own event loop. It notes the class and closes the window, which
    // lets the test go on. If no modal window is open, shownClass stays empty and the check below
    // fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shownClass = QString::fromLatin1(w->metaObject()->className());
            modal = w->isModal();
            w->close();
        }
    });
    main.action(QString::fromUtf8(GetParam().caption))->trigger();
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(shownClass, QStringLiteral("ravon::") + QString::fromLatin1(GetParam().className));
    EXPECT_TRUE(modal);
}

// Test names are made from the class names, because the Turkish captions contain spaces and
// letters GoogleTest does not accept there.
INSTANTIATE_TEST_SUITE_P(Items, ParameterWindowsWiring,
                         ::testing::Values(WiringCase{"Satış Noktası Tanıtım Kartı",
                                                      "TSanokTanitFrm"},
                                           WiringCase{"Evrak Serileri Ayarları", "TEvrSeriFrm"},
                                           WiringCase{"Tarih Aralığı Ayarları", "TTarihSecFrm"}),
                         [](const auto& info) { return std::string(info.param.className); });

} // namespace
