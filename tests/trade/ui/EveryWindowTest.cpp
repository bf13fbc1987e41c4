// Every module window of the menu, opened offscreen as a new user would: it speaks Turkish (none
// of Qt's English default texts in a visible label, header, button or tooltip) and each of its
// date boxes takes a typed date and Up/Down.
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/ProgramWindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

// Texts Qt writes in English when its Turkish translation is missing or not installed, and the
// English words of our own files that once showed. ("No" is left out: it is the Turkish
// abbreviation of a number, as in the columns "No" and "Evrak No".)
const QStringList& englishDefaults()
{
    static const QStringList words{
        QStringLiteral("OK"),         QStringLiteral("Cancel"), QStringLiteral("Yes"),
        QStringLiteral("Folder"),     QStringLiteral("Open"),   QStringLiteral("Save"),
        QStringLiteral("Close"),      QStringLiteral("Apply"),  QStringLiteral("Help"),
        QStringLiteral("Abort"),      QStringLiteral("Retry"),  QStringLiteral("Ignore"),
        QStringLiteral("Discard"),    QStringLiteral("Reset"),  QStringLiteral("Today"),
        QStringLiteral("Select All"), QStringLiteral("Copy"),   QStringLiteral("Paste"),
        QStringLiteral("Delete"),     QStringLiteral("Undo"),   QStringLiteral("portrait"),
        QStringLiteral("landscape"),  QStringLiteral("(page)"), QStringLiteral("Print"),
        QStringLiteral("Browse"),     QStringLiteral("Name"),   QStringLiteral("Date"),
        QStringLiteral("Size"),       QStringLiteral("Type"),
    };
    return words;
}

// What a user reads in the window: labels, buttons, group and tab titles, grid headers and
// the tooltips of every visible control.
QStringList visibleTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    for (QString& t : texts)
        t = t.remove(u'&').trimmed();
    texts.removeAll(QString());
    return texts;
}

class EveryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::setProgramFolder(folder.path());
        core::Session& s = core::session();
        s.UserName = QStringLiteral("ADMIN");
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        db::Transaction& tr = db.tr();
        const int depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        trade_build::account(tr, QStringLiteral("ALICI"), 1);
        const int kdv = trade_build::vatRate(tr, 20);
        trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        s.CompanySettings.DEFDEPO = depot;
        tr.commitRetaining();
        registerProgramWindows();
        data.KondDB.attach(db.params());
        data.RavoSysDB.attach(sys.params());
        core::dm = &data;
        main = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        formtmp().clear();
        core::EvrSeri().close();
        core::dm = nullptr;
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // Runs `check` on every module window of the menu that opens here.
    int forEveryModuleWindow(const std::function<void(const QString&, QWidget*)>& check)
    {
        int opened = 0;
        for (const core::MainCommand& c : core::mainCommands()) {
            if (c.kind != core::CommandKind::Module || !hasWindowOpener(c.windowClass))
                continue;
            main->RunCommand(c.id);
            QPointer<QWidget> w = formtmp().window(c.id);
            if (!w)
                continue; // declined to open here (it said why)
            ++opened;
            check(c.id, w);
            if (w) {
                formtmp().unregister(c.id);
                delete w.data();
            }
        }
        return opened;
    }

    QTemporaryDir folder;
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    core::Tdm data;
    std::unique_ptr<TMainFrm> main;
};

TEST_F(EveryWindow, ShowsNoneOfQtsEnglishDefaultTexts)
{
    QStringList found;
    const auto check = [&found](const QString& id, QWidget* w) {
        for (const QString& text : visibleTexts(w))
            if (englishDefaults().contains(text))
                found << id + QStringLiteral(": ") + text;
    };
    check(QStringLiteral("MainFrm"), main.get());
    EXPECT_GE(forEveryModuleWindow(check), 8);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST_F(EveryWindow, EveryDateBoxTakesATypedDateAndUpDown)
{
    QStringList refused;
    int boxes = 0;
    EXPECT_GE(
        forEveryModuleWindow([&](const QString& id, QWidget* w) {
            for (QDateEdit* box : w->findChildren<QDateEdit*>()) {
                if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly())
                    continue;
                ++boxes;
                const QString name = id + QStringLiteral("/") + box->objectName();
                box->setFocus();
                box->setDate(QDate(2026, 1, 15));
                box->setSelectedSection(QDateTimeEdit::DaySection);
                QTest::keyClick(box, Qt::Key_Up);
                if (box->date() != QDate(2026, 1, 16))
                    refused << name + QStringLiteral(" Up: ") + box->date().toString(Qt::ISODate);
                box->setSelectedSection(QDateTimeEdit::DaySection);
                QTest::keyClick(box, Qt::Key_Down);
                QTest::keyClick(box, Qt::Key_Down);
                if (box->date() != QDate(2026, 1, 14))
                    refused << name + QStringLiteral(" Down: ") + box->date().toString(Qt::ISODate);
                box->setSelectedSection(QDateTimeEdit::DaySection);
                QTest::keyClicks(box, QStringLiteral("20.03.2027"));
                box->interpretText(); // what leaving the box does
                if (box->date() != QDate(2027, 3, 20))
                    refused << name + QStringLiteral(" typed: ") +
                                   box->date().toString(Qt::ISODate);
            }
        }),
        8);
    EXPECT_GE(boxes, 10);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
}

// One date format in every window: a box left to the locale's short format would show
// "5.03.2027" beside the "05.03.2027" of its neighbours.
TEST_F(EveryWindow, EveryDateBoxShowsTheOneDateFormat)
{
    QStringList other;
    int boxes = 0;
    EXPECT_GE(forEveryModuleWindow([&](const QString& id, QWidget* w) {
                  for (QDateEdit* box : w->findChildren<QDateEdit*>()) {
                      if (box->displayedSections() & QDateTimeEdit::TimeSections_Mask)
                          continue; // a date with its time is shown as such
                      ++boxes;
                      if (box->displayFormat() != QLatin1String("dd.MM.yyyy"))
                          other << id + QStringLiteral("/") + box->objectName() +
                                       QStringLiteral(": ") + box->displayFormat();
                  }
              }),
              8);
    EXPECT_GE(boxes, 10);
    EXPECT_TRUE(other.isEmpty()) << other.join(u'\n').toStdString();
}

} // namespace
