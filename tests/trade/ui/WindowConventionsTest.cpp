// How the program's windows behave on the desktop: numbers shown one way in every window, and
// every window owned by the window it belongs to (never a desktop-wide stay-on-top window), so
// dialogs and pickers open in front of their opener. Run over the program's own openers.
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/MainUn.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/GDvzKurGirUn.h"
#include "stock/ui/StkListUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/ProgramWindows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One date serves as both the session's WorkDate and the day of the USD rate stored in SetUp, so
// the two stay in step when it is changed.
const QDate kDay(2026, 12, 14);

// The windows a walk met: what they were and who owned them when they showed.
struct SeenWindow
{
    // The object name, or the class name when the window has none, so a failure message still says
    // which window it was.
    QString name;
    QWidget* owner = nullptr;           // the window it belongs to (parent widget's window)
    QWindow* transientParent = nullptr; // what the window system keeps it above
};

// Call it while the window is showing: windowHandle() is null until the native window exists, and
// transientParent would then be recorded as null. The pointers kept are those of the owner, so
// they can still be compared after the described window has closed.
SeenWindow describe(QWidget* w)
{
    SeenWindow s;
    s.name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName();
    s.owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    s.transientParent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    return s;
}

// True when `ancestor` is in the owner chain of `w` (parents' windows and transient parents).
bool ownedBy(QWidget* w, QWidget* ancestor)
{
    // The walk starts at the parent, so a window does not count as its own owner.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->window() == ancestor)
            return true;
    }
    // The second chain covers windows tied together at the window system level without a widget
    // parent. An ancestor that has no native window yet cannot match here, because t is non-null
    // inside the loop.
    for (QWindow* t = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr; t;
         t = t->transientParent()) {
        if (t == ancestor->windowHandle())
            return true;
    }
    return false;
}

// Runs `open` while every modal window that shows is described and closed again; nested
// modal windows (a message box over a picker) are met the same way.
QList<SeenWindow> closingModals(const std::function<void()>& open)
{
    // Filled from the timer's slot while open() is still running. The timer is local too, so no
    // tick can reach the list after the function returns.
    QList<SeenWindow> seen;
    QTimer timer;
    // A modal window runs its own event loop inside open(), and the ticks arrive there. Each tick
    // handles the topmost modal window; closing a nested one uncovers the window below it, which a
    // later tick then meets.
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Described before it is closed, while its native window still exists. A window that
        // stayed up until the next tick would be listed twice, which the tests expecting a size of
        // exactly 1 would notice.
        seen << describe(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    // Must start before open(), which does not return until the modal window has gone. If open()
    // shows no modal window, the list comes back empty.
    timer.start(20);
    open();
    return seen;
}

class WindowConventions : public ::testing::Test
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
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 1);
        const int kdv = trade_build::vatRate(tr, 20);
        stock = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        usd = trade_build::currency(tr, QStringLiteral("USD"));
        // The rate grid test looks for this 42.5 as the text "42,5".
        trade_build::dayRate(tr, kDay, usd, 42.5);
        s.CompanySettings.DEFDEPO = depot;
        // The rows are committed before KondDB attaches with the same parameters below, because
        // another connection does not see rows that are still uncommitted in this transaction.
        tr.commitRetaining();
        registerProgramWindows();
        data.KondDB.attach(db.params());
        data.RavoSysDB.attach(sys.params());
        // The global points at a member of the fixture, so TearDown sets it back to null before
        // that member is destroyed.
        core::dm = &data;
    }
    void TearDown() override
    {
        // The main window goes first and takes the windows parented to it along. The loop below
        // then deletes whatever module windows are left; deleting a null pointer does nothing.
        main.reset();
        for (const ModuleRegistry::Row& row : formtmp().rows())
            delete row.window.data();
        // Cleared after the loop, which still reads the rows by reference.
        formtmp().clear();
        // Done here and not left to destructors: the databases are fixture members and still exist
        // while TearDown runs.
        core::EvrSeri().close();
        core::dm = nullptr;
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // Builds a new main window on every call and destroys the previous one, so references from an
    // earlier call end there. A test calls this or salesInvoice() once, not both, since
    // salesInvoice() calls it too.
    TMainFrm& mainWindow()
    {
        main = std::make_unique<TMainFrm>(MainFrmDatabases::of(data));
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        return *main;
    }

    TIrsFatFrm* salesInvoice()
    {
        mainWindow().RunCommand(QStringLiteral("SatFatFrm"));
        // The cast gives null when the command opened no such window, so callers assert on the
        // result before using it.
        auto* w = qobject_cast<TIrsFatFrm*>(formtmp().window(QStringLiteral("SatFatFrm")));
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }

    QTemporaryDir folder;
    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    // Declared after both databases and so destroyed before them; main follows it and is destroyed
    // earlier still.
    core::Tdm data;
    std::unique_ptr<TMainFrm> main;
    int depot = 0, customer = 0, stock = 0, usd = 0;
};

TEST_F(WindowConventions, TheInvoiceGridAndTheRateGridShowTheSameDecimalMark)
{
    TIrsFatFrm* invoice = salesInvoice();
    ASSERT_NE(invoice, nullptr);
    invoice->lines().chooseStock(0, stock);
    // Worked numbers: 1250 hundredths is a price of 12,50, and 1000 times that is 12.500,00. The
    // pair shows the decimal comma alone and together with the thousands point.
    invoice->lines().setQuantity(0, 1000);
    invoice->lines().typePrice(0, db::Decimal::fromHundredths(1250));
    auto* grid = invoice->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    ASSERT_NE(grid, nullptr);
    QStringList shown;
    // Every column's text is gathered, so the check does not depend on where price and amount
    // stand in the grid.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        shown << grid->model()->index(0, c).data().toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("12,50"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("12.500,00"))) << shown.join(u'|').toStdString();

    main->RunCommand(QStringLiteral("GDvzKurGirFrm"));
    auto* rates = qobject_cast<TGDvzKurGirFrm*>(formtmp().window(QStringLiteral("GDvzKurGirFrm")));
    ASSERT_NE(rates, nullptr) << box.texts().join(u'\n').toStdString();
    QStringList rateTexts;
    for (int c = 0; c < rates->rateGrid()->columnCount(); ++c) {
        // item() returns null for a cell that was never filled.
        if (QTableWidgetItem* item = rates->rateGrid()->item(0, c))
            rateTexts << item->text();
    }
    // contains() compares whole strings, so "42.5" or "42,50" would fail here.
    EXPECT_TRUE(rateTexts.contains(QStringLiteral("42,5"))) << rateTexts.join(u'|').toStdString();
}

TEST_F(WindowConventions, EveryWindowOfTheMenuIsOwnedByTheMainWindow)
{
    TMainFrm& m = mainWindow();
    QList<SeenWindow> modals;
    int modules = 0;
    for (const core::MainCommand& c : core::mainCommands()) {
        // Actions open no window of their own, and commands without a registered opener have
        // nothing to check.
        if (c.kind == core::CommandKind::Action || !hasWindowOpener(c.windowClass))
            continue;
        if (c.kind == core::CommandKind::Module) {
            m.RunCommand(c.id);
            QWidget* w = formtmp().window(c.id);
            if (!w)
                continue; // declined to open here (it said why)
            ++modules;
            EXPECT_TRUE(w->isWindow()) << c.id.toStdString();
            // isWindow() rules out a page embedded in the main window; the parent and the
            // transient parent then show the ownership on the Qt side and on the window system
            // side.
            EXPECT_EQ(w->parentWidget(), &m) << c.id.toStdString();
            EXPECT_EQ(w->windowHandle()->transientParent(), m.windowHandle()) << c.id.toStdString();
            // The next command should start from an active main window, not from the module window
            // just opened.
            m.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&m));
        } else {
            // These commands may block in a modal loop, so they run under closingModals. The check
            // asks for some owner and not for the main window itself, since a nested box can
            // belong to the dialog beneath it.
            for (const SeenWindow& s : closingModals([&] { m.RunCommand(c.id); })) {
                EXPECT_TRUE(s.owner != nullptr)
                    << c.id.toStdString() << " " << s.name.toStdString();
                modals << s;
            }
        }
    }
    // The lower bounds keep the test from passing when most windows declined to open and the loop
    // checked next to nothing.
    EXPECT_GE(modules, 8);
    EXPECT_GE(modals.size(), 2);
}

TEST_F(WindowConventions, EscClosesEveryModuleWindowOfTheMenu)
{
    TMainFrm& m = mainWindow();
    int closed = 0;
    for (const core::MainCommand& c : core::mainCommands()) {
        if (c.kind != core::CommandKind::Module || !hasWindowOpener(c.windowClass))
            continue;
        m.RunCommand(c.id);
        // A QPointer turns null when the window is destroyed, which is how the code below tells a
        // deleted window from a hidden one.
        QPointer<QWidget> w = formtmp().window(c.id);
        if (!w)
            continue; // declined to open here (it said why)
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << c.id.toStdString();
        // The key goes where the clerk's cursor is: the window's first control.
        QWidget* target = QApplication::focusWidget();
        // Focus may be nowhere or still in another window; the key then goes to the module window
        // itself.
        if (!target || target->window() != w)
            target = w;
        QTest::keyClick(target, Qt::Key_Escape);
        // Windows released with deleteLater() are destroyed here. No event loop runs between the
        // key and the checks, so otherwise they would still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !w->isVisible())
            << c.id.toStdString() << " focus " << target->metaObject()->className();
        // A window that Esc hid but did not destroy passes the check above without being counted.
        // It is deleted here so that the next command starts without it.
        if (w) {
            w->close();
            delete w.data();
        } else {
            ++closed;
        }
    }
    EXPECT_GE(closed, 8);
}

TEST_F(WindowConventions, PickersOfTheInvoiceOpenInFrontOfIt)
{
    TIrsFatFrm* invoice = salesInvoice();
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->parentWidget(), main.get());

    // The stock list from the line grid (F10 in the stock name column).
    auto* grid = invoice->findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    ASSERT_NE(grid, nullptr);
    int nameColumn = -1;
    // The column is found by its caption, so reordering the grid does not break the test; changing
    // the caption does.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Stok Adı"))
            nameColumn = c;
    }
    ASSERT_GE(nameColumn, 0);
    grid->setFocus();
    // The current cell has to be in the stock name column before the shortcut runs, as F10 is
    // tried from that column.
    grid->setCurrentIndex(grid->model()->index(0, nameColumn));
    // The grid's own F10 key (what the key press runs).
    QShortcut* stockList = nullptr;
    for (QShortcut* sc : grid->findChildren<QShortcut*>()) {
        if (sc->key() == QKeySequence(Qt::Key_F10))
            stockList = sc;
    }
    ASSERT_NE(stockList, nullptr);
    // The signal is emitted directly, so this part checks what the shortcut runs and not how the
    // key press reaches it.
    auto seen = closingModals([&] { emit stockList->activated(); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, QStringLiteral("StkListFrm"));
    EXPECT_EQ(seen[0].owner, invoice);
    EXPECT_EQ(seen[0].transientParent, invoice->windowHandle());

    // The account list from the account box (F10).
    auto* account = invoice->findChild<QComboBox*>(QStringLiteral("AccountCombo"));
    ASSERT_NE(account, nullptr);
    // The picker had taken the activation, so the invoice must be active again before the account
    // box can receive a real key press.
    invoice->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(invoice));
    account->setFocus();
    seen = closingModals([&] { QTest::keyClick(account, Qt::Key_F10); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, QStringLiteral("CariListFrm"));
    EXPECT_EQ(seen[0].owner, invoice);
    EXPECT_EQ(seen[0].transientParent, invoice->windowHandle());
}

TEST_F(WindowConventions, TheMainWindowsStockListKeyOpensItInFrontOfTheMainWindow)
{
    TMainFrm& m = mainWindow();
    // The key is sent to the main window with no module window open, so the list's owner can be
    // compared with the main window directly.
    const auto seen = closingModals([&] { QTest::keyClick(&m, Qt::Key_S, Qt::ControlModifier); });
    ASSERT_EQ(seen.size(), 1) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(seen[0].name, QStringLiteral("StkListFrm"));
    EXPECT_EQ(seen[0].owner, &m);
    EXPECT_EQ(seen[0].transientParent, m.windowHandle());
}

TEST_F(WindowConventions, AModuleOpenedFromTheLauncherBelongsToItAndCanBeWorkedIn)
{
    TMainFrm& m = mainWindow();
    // Both start false, so the test fails if the queued steps below do not get as far as setting
    // them.
    bool owned = false, active = false;
    // Queued before ShowSalesPointLauncher(), which blocks; the steps therefore run inside the
    // launcher's own event loop. Capturing the flags by reference works because that call returns
    // only after the launcher has closed.
    QTimer::singleShot(0, [&] {
        QWidget* launcher = QApplication::activeModalWidget();
        ASSERT_NE(launcher, nullptr);
        m.RunCommand(QStringLiteral("HSatFrm"));
        QWidget* quickSale = formtmp().window(QStringLiteral("HSatFrm"));
        ASSERT_NE(quickSale, nullptr);
        // The launcher blocks the main window and what it owns; the quick sale is the
        // launcher's, so it opens in front of it and takes the keyboard.
        owned = ownedBy(quickSale, launcher);
        quickSale->activateWindow();
        // A window blocked by the launcher's modality could not become active, so this shows that
        // the quick sale can be worked in.
        active = QTest::qWaitForWindowActive(quickSale);
        // The launcher goes only with the main window.
        box.answer(core::mrYes);
        launcher->close();
    });
    m.ShowSalesPointLauncher();
    EXPECT_TRUE(owned);
    EXPECT_TRUE(active);
}

} // namespace

namespace {

struct WidthCase
{
    const char* name;
    const char* kind;
    bool quickSale;
    // Settings values copied one to one into the company settings record; 0 leaves an option off.
    int dvz, miktarHesabi, eba, ftDetayAck, kdvOranGoster;
    int extra; // pixels over the designed width
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class DocumentWindowWidth : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(DocumentWindowWidth, GrowsByTheOptionalColumnsAndFitsTheScreen)
{
    const WidthCase& c = GetParam();
    core::CompanySettingsRecord cs;
    cs.DVZKULLANIM = c.dvz;
    cs.MIKTARHESABI = c.miktarHesabi;
    cs.EBA = c.eba;
    cs.FTDETAYACK = c.ftDetayAck;
    cs.KDVORANGOSTER = c.kdvOranGoster;
    // The kind is given by its Turkish name in UTF-8; value() needs a name that windowKindOf
    // recognises.
    const trade::WindowKind kind = trade::windowKindOf(QString::fromUtf8(c.kind)).value();
    // Measured with a default settings record, so each case checks the growth and does not depend
    // on the designed width itself.
    const int plain = TIrsFatFrm::designedWidth(kind, c.quickSale, core::CompanySettingsRecord());
    EXPECT_EQ(TIrsFatFrm::designedWidth(kind, c.quickSale, cs), plain + c.extra);
    // Every option at once still fits a 1600 pixel wide screen.
    EXPECT_LE(plain + 98 + 100 + 185 + 170 + 53, 1600);
}

// The extras are sums of the option widths: 285 is 100 + 185, and 606 is all five together. With
// the same settings as EveryOption, a quick sale grows by just 170, and a waybill stays at 0 with
// dvz set.
INSTANTIATE_TEST_SUITE_P(
    Settings, DocumentWindowWidth,
    ::testing::Values(
        WidthCase{"InvoiceWithAlternateCurrency", "Satış Faturası", false, 1, 0, 0, 0, 0, 98},
        WidthCase{"WaybillIgnoresTheCurrency", "Satış İrsaliyesi", false, 1, 0, 0, 0, 0, 0},
        WidthCase{"QuantityFormulaAndDimensions", "Alış İrsaliyesi", false, 0, 1, 1, 0, 0, 285},
        WidthCase{"EveryOption", "Alış Faturası", false, 1, 1, 1, 1, 1, 606},
        WidthCase{"QuickSaleTakesOnlyTheLineText", "Satış Faturası", true, 1, 1, 1, 1, 1, 170}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

} // namespace

TEST_F(WindowConventions, TheInvoicesDefaultColumnsAndTotalsAreReadableAndFillTheGrid)
{
    TIrsFatFrm* invoice = salesInvoice();
    ASSERT_NE(invoice, nullptr);
    // A lower bound, not an exact width: the window may be wider than designed, and the columns
    // are then expected to fill the space.
    EXPECT_GE(invoice->width(), TIrsFatFrm::designedWidth(invoice->docKind(), false,
                                                          core::session().CompanySettings));
    auto* grid = invoice->findChild<QTableView*>(QStringLiteral("KalemGrid"));
    ASSERT_NE(grid, nullptr);
    QHeaderView* header = grid->horizontalHeader();
    int used = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (!header->isSectionHidden(c)) {
            used += header->sectionSize(c);
            // Each caption fits its column.
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            // Measured in the header's own font, so the check follows the font in use.
            EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption))
                << caption.toStdString();
        }
    }
    // Exact equality: a smaller sum would leave a gap at the right edge, a larger one would push
    // columns out of view. Hidden columns are not counted.
    EXPECT_EQ(used, grid->viewport()->width());
    // The totals show whole.
    for (const char* box : {"CurrencyEdit1", "CurrencyEdit3", "CurrencyEdit4"}) {
        auto* edit = invoice->findChild<QLineEdit*>(QString::fromLatin1(box));
        ASSERT_NE(edit, nullptr) << box;
        // A seven-digit total is put in as a wide sample, because the totals of the empty invoice
        // would be too short to test the width.
        edit->setText(QStringLiteral("1.234.567,89"));
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text())) << box;
    }
}
