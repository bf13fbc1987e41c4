// The main program's user and rights editors as Ravon's menu opens them.
#include "admin/AdminFixture.h"
#include "admin/ui/MainUn.h"
#include "admin/ui/RavonStart.h"
#include "core/ui/HakUn.h"
#include "core/ui/KullaniciUn.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace {

// Returns the first visible top-level window of the given type, or null. A window that was closed
// but is not yet deleted is hidden and therefore skipped.
template <class Window> Window* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

class UserRightsWiring : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        core::session().UserName = QStringLiteral("ADMIN");
        ravon::registerAdminWindows();
    }
};

TEST_F(UserRightsWiring, UserEditorOpensWithoutModalityAndWithoutTheMainProgramsExtras)
{
    ravon::TMainFrm main;
    main.action(QStringLiteral("Kullanıcı Tanımlama"))->trigger();
    // The editor is not modal, so trigger() has already returned with it open. QPointer turns null
    // once the window is destroyed, which the last check relies on.
    QPointer<TKullaniciFrm> editor = shownWindow<TKullaniciFrm>();
    ASSERT_FALSE(editor.isNull()) << box.texts().join(u'\n').toStdString();
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(editor->ZEMRES, nullptr);
    // The administration program's placeholder (the password edit shows it upper-cased).
    EXPECT_EQ(editor->Sifre->text().compare(QStringLiteral("Atgmyxxmcx"), Qt::CaseInsensitive), 0);
    editor->close();
    // No event loop runs in this test, so the deletion that closing leaves pending has to be
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
}

TEST_F(UserRightsWiring, RightsEditorOpensOnItsFirstPageWithoutRestrictions)
{
    ravon::TMainFrm main;
    main.action(QStringLiteral("Güvenlik Ayarları"))->trigger();
    QPointer<THakFrm> editor = shownWindow<THakFrm>();
    ASSERT_FALSE(editor.isNull()) << box.texts().join(u'\n').toStdString();
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(editor->Pages->count(), 2);
    EXPECT_EQ(editor->Pages->currentIndex(), 0);
    editor->close();
}

TEST_F(UserRightsWiring, EachOwnMenuItemOpensItsOwnWindow)
{
    // The class names are those of Qt's meta-object, so a window declared in a namespace carries
    // its prefix, as ravon::TDonemFrm does and THakFrm does not.
    const struct
    {
        const char* caption;
        const char* window;
    } items[] = {{"Firma Tanıtım Kartı", "ravon::TFirmaTanitFrm"},
                 {"Yeni Dönem Açılışı", "ravon::TDonemFrm"},
                 {"Bağlantı Bilgileri", "TConnectionEditFrm"},
                 {"Kullanıcı Tanımlama", "TKullaniciFrm"},
                 {"Güvenlik Ayarları", "THakFrm"}};
    ravon::dm = dm.get(); // the program's data module, as the start-up sets it
    ravon::TMainFrm main;
    for (const auto& item : items) {
        // Stays empty when no window appears, which makes the comparison below fail for that item.
        QString opened;
        // A modal window is seen and closed from inside its own event loop; the timer lives
        // no longer than this pass.
        QTimer closer;
        // A modal item blocks inside trigger() until the timer fires in the dialog's loop, notes
        // the class and rejects the dialog. An item such as "Kullanıcı Tanımlama" returns from
        // trigger() at once, and the loop over the top-level windows finds it instead.
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        closer.start(0);
        main.action(QString::fromUtf8(item.caption))->trigger();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != &main && w->isVisible()) {
                opened = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        }
        EXPECT_EQ(opened, QString::fromLatin1(item.window))
            << item.caption << " " << box.texts().join(u'\n').toStdString();
        // Deletes the closed windows now, so that none of them is left over in the next pass.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UserRightsWiring, EditorsThatCannotConnectSaySoAndStayClosed)
{
    // Has to be set before the menu items are triggered, so that both editors try to connect with
    // the folder YOK.
    core::session().LinkCfg.DataFolder = installation->root() + QStringLiteral("/YOK");
    ravon::TMainFrm main;
    main.action(QStringLiteral("Kullanıcı Tanımlama"))->trigger();
    main.action(QStringLiteral("Güvenlik Ayarları"))->trigger();
    // The texts come in the order of the two triggers, and comparing the whole list also rules out
    // any further message.
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("KULLANICI VERİTABANINA BAĞLANILAMADI"),
                                        QStringLiteral("BAĞLANTI SAĞLANAMADI")}));
    EXPECT_EQ(shownWindow<TKullaniciFrm>(), nullptr);
    EXPECT_EQ(shownWindow<THakFrm>(), nullptr);
}

} // namespace
