// Keys a clerk types ahead of the screen land in the box he would reach with pauses: the same
// keys give the same boxes whether the window had time between them or not. The header of a
// document with a default series: leaving the date goes into the series box, which shows the
// default selected and takes a series typed over it; Enter goes on box by box in the visible
// order, the account box included.
#include "trade/ui/TypedGridFixture.h"

#include "core/ui/UnsavedTyping.h"
#include "finance/LedgerDocKind.h"
#include "stock/StockDocKind.h"
#include "support/InputWalk.h"
#include "support/TypeText.h"
#include "trade/OrderStore.h"
#include "trade/ui/SatSipUn.h"

#include <QDateEdit>

using namespace typedgrid;

namespace {

// A document window whose header takes a default series: how it opens, the kind its series
// is kept under, its boxes, and how many keys lead from the date box to the series box.
struct HeaderCase
{
    const char* name;
    QString (*kind)();
    std::function<QWidget*(MenuWindows&)> open;
    const char* series;
    const char* number;
    const char* afterNumber; // the box Enter on the number reaches; none when not checked
    int hops = 1;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<QWidget*(MenuWindows&)> command(const char* name)
{
    return [name](MenuWindows& menu) { return menu.open(QString::fromLatin1(name)); };
}

const std::vector<HeaderCase>& headerCases()
{
    static const std::vector<HeaderCase> cases = {
        {"DebitVoucher",
         [] { return finance::ledgerDocKindText(finance::LedgerDocKind::BorcDekontu); },
         command("BorcDekontFrm"), "EVRAKSERI", "EVRAKNO", nullptr},
        {"ChequeEntry",
         [] { return finance::ledgerDocKindText(finance::LedgerDocKind::CekGirisBrd); },
         command("CekGirisFrm"), "SeriesEdit", "NumberEdit", nullptr},
        {"WarehouseTransfer", [] { return stock::docKindText(stock::DocKind::DepoSevk); },
         command("DepoSevkFrm"), "SeriesEdit", "NumberEdit", nullptr},
        {"WarehouseEntry", [] { return stock::docKindText(stock::DocKind::DepoGiris); },
         command("DepoGirisFrm"), "SeriesEdit", "NumberEdit", nullptr},
        {"SalesInvoice", [] { return QStringLiteral("Satış Faturası"); }, command("SatFatFrm"),
         "SeriesEdit", "NumberEdit", "AccountCombo", 2},
        {"SalesOrder", [] { return QStringLiteral("Satış Sipariş İşlemleri"); },
         [](MenuWindows& menu) -> QWidget* {
             auto* w = new TSatSipFrm(menu.db.tr(), trade::order::kSales);
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             w->activateWindow();
             return QTest::qWaitForWindowActive(w) ? w : nullptr;
         },
         "SeriesEdit", "NumberEdit", "AccountCombo"},
        {"ProductionDispatch", [] { return QStringLiteral("Üretime Sevk"); }, command("UrSevkFrm"),
         "SeriesEdit", "NumberEdit", nullptr},
    };
    return cases;
}

// What the clerk's keys left: the series and number boxes, and the box the cursor stands in
// after each key that moves on.
struct Typed
{
    QString series;
    QString number;
    QString account; // the account box Enter on the number reaches, after "ali" and the key
    QStringList path;
};

Typed typeTheHeader(const HeaderCase& c, Qt::Key moveOn, bool pauses)
{
    MenuWindows menu;
    menu.closer.start();
    db::Query::run(menu.sys.tr(),
                   QStringLiteral("insert into EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) values "
                                  "(1, 1, :K, 'DS')"),
                   {{QStringLiteral("K"), c.kind()}});
    core::EvrSeri().open(menu.sys.tr(), 1, 0);
    Typed typed;
    QPointer<QWidget> w = c.open(menu);
    if (!w) {
        typed.path << QStringLiteral("the window did not open");
        return typed;
    }
    const auto press = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        if (pauses)
            Clerk::settle();
        typed.path << inputwalk::describe(QApplication::focusWidget());
    };
    const auto type = [&](const QString& text) {
        for (const QChar ch : text) {
            typeText(QApplication::focusWidget(), QString(ch));
            if (pauses)
                Clerk::settle();
        }
    };
    auto* date = w->findChild<QDateEdit*>();
    auto* series = w->findChild<QLineEdit*>(QString::fromLatin1(c.series));
    auto* number = w->findChild<QLineEdit*>(QString::fromLatin1(c.number));
    if (!date || !series || !number) {
        typed.path << QStringLiteral("a header box is missing");
        return typed;
    }
    QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(4, date->height() / 2));
    Clerk::settle();
    for (int i = 0; i < c.hops; ++i)
        press(moveOn); // the date as it is: on to the series
    type(QStringLiteral("d"));
    press(moveOn);
    type(QStringLiteral("7"));
    press(moveOn);
    auto* account =
        c.afterNumber ? w->findChild<QComboBox*>(QString::fromLatin1(c.afterNumber)) : nullptr;
    if (account) {
        type(QStringLiteral("ali"));
        press(moveOn);
        Clerk::settle();
        typed.account = account->currentText();
    }
    Clerk::settle();
    typed.series = series->text();
    typed.number = number->text();
    core::typingStored(w);
    delete w.data();
    return typed;
}

class KeysTypedAhead : public ::testing::TestWithParam<HeaderCase>
{
};

} // namespace

// From the date, Enter or Tab, "d", Enter or Tab, "7", Enter or Tab: the series is "D" typed
// over the default, the number 7, and the cursor went date > series > number > the next box,
// with pauses or typed ahead alike. Where the next box is the account ("Cari"), "ali" and the
// key choose "ALICI" there.
TEST_P(KeysTypedAhead, TheSeriesAfterTheDateTakesTheKeysTypedNext)
{
    const HeaderCase& c = GetParam();
    for (const Qt::Key moveOn : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(moveOn == Qt::Key_Tab ? "Tab" : "Enter");
        const Typed settled = typeTheHeader(c, moveOn, true);
        const QString path = settled.path.join(QStringLiteral(" > "));
        EXPECT_EQ(settled.series.toStdString(), "D") << path.toStdString();
        EXPECT_EQ(settled.number.toStdString(), "7") << path.toStdString();
        ASSERT_EQ(settled.path.size(), c.hops + (c.afterNumber ? 3 : 2)) << path.toStdString();
        EXPECT_TRUE(settled.path.at(c.hops - 1).endsWith(QLatin1String(c.series)))
            << path.toStdString();
        EXPECT_TRUE(settled.path.at(c.hops).endsWith(QLatin1String(c.number)))
            << path.toStdString();
        if (c.afterNumber) {
            EXPECT_TRUE(settled.path.at(c.hops + 1).endsWith(QLatin1String(c.afterNumber)))
                << path.toStdString();
            EXPECT_EQ(settled.account.toStdString(), "ALICI") << path.toStdString();
        }
        const Typed ahead = typeTheHeader(c, moveOn, false);
        EXPECT_EQ(ahead.series.toStdString(), settled.series.toStdString());
        EXPECT_EQ(ahead.number.toStdString(), settled.number.toStdString());
        EXPECT_EQ(ahead.account.toStdString(), settled.account.toStdString());
        EXPECT_EQ(ahead.path.join(QStringLiteral(" > ")).toStdString(), path.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysTypedAhead, ::testing::ValuesIn(headerCases()),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The cheque bordereau's grid left from its last column ("Asıl Borçlu" clicked, Ctrl+Shift+Tab
// back into the header), then Tab into it again, a due date, Tab, a bank, Tab: what the row's
// cells show, in the grid's order.
QStringList chequeRowTypedAfterTab(bool pauses)
{
    MenuWindows menu;
    menu.closer.start();
    QPointer<QWidget> w = menu.open(QStringLiteral("CekGirisFrm"));
    if (!w)
        return {QStringLiteral("the window did not open")};
    Clerk clerk(w);
    QTableView* view = clerk.grid(QStringLiteral("LineGrid"));
    if (!view || view->model()->rowCount() == 0)
        return {QStringLiteral("no grid row")};
    const int debtor = clerk.column(view, QStringLiteral("Asıl Borçlu"));
    gridtyping::clickCell(view, view->model()->index(0, debtor));
    Clerk::settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    Clerk::settle();
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        if (pauses)
            Clerk::settle();
    };
    const auto type = [&](const QString& text) {
        for (const QChar ch : text) {
            typeText(QApplication::focusWidget(), QString(ch));
            if (pauses)
                Clerk::settle();
        }
    };
    key(Qt::Key_Tab);
    type(QStringLiteral("01.02.2027"));
    key(Qt::Key_Tab);
    type(QStringLiteral("ZİRAAT"));
    key(Qt::Key_Tab);
    Clerk::settle();
    QStringList row;
    for (const QString& caption :
         {QStringLiteral("Vade"), QStringLiteral("Banka"), QStringLiteral("Asıl Borçlu")})
        row << caption + u'=' +
                   view->model()->index(0, clerk.column(view, caption)).data().toString();
    core::typingStored(w);
    delete w.data();
    return row;
}

} // namespace

// Tab into the cheque grid from the header goes to the first cell of the row, whichever column
// was typed last: the due date goes into "Vade", the bank into "Banka", with pauses or typed
// ahead alike.
TEST(KeysTypedAheadInTheChequeGrid, TabIntoTheGridStartsTheRowAtItsFirstCell)
{
    const QStringList expected{QStringLiteral("Vade=01.02.2027"), QStringLiteral("Banka=ZİRAAT"),
                               QStringLiteral("Asıl Borçlu=")};
    EXPECT_EQ(chequeRowTypedAfterTab(true), expected);
    EXPECT_EQ(chequeRowTypedAfterTab(false), expected);
}

namespace {

// The warehouse transfer's header typed by Enter from the date: series and number as they
// are, the letters for the source depot, Enter, those for the target depot, Enter. What the
// depot boxes show.
QStringList depotsTypedByLetters(const QString& source, const QString& target, bool pauses)
{
    MenuWindows menu;
    menu.closer.start();
    trade_build::depot(menu.db.tr(), QStringLiteral("İSTANBUL"));
    trade_build::depot(menu.db.tr(), QStringLiteral("IĞDIR"));
    trade_build::depot(menu.db.tr(), QStringLiteral("İZMİR"));
    menu.db.tr().commitRetaining();
    QPointer<QWidget> w = menu.open(QStringLiteral("DepoSevkFrm"));
    if (!w)
        return {QStringLiteral("the window did not open")};
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        if (pauses)
            Clerk::settle();
    };
    const auto type = [&](const QString& text) {
        for (const QChar ch : text) {
            typeText(QApplication::focusWidget(), QString(ch));
            if (pauses)
                Clerk::settle();
        }
    };
    auto* date = w->findChild<QDateEdit*>();
    QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(4, date->height() / 2));
    Clerk::settle();
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Return); // the date, series and number as they are
    type(source);
    key(Qt::Key_Return);
    type(target);
    key(Qt::Key_Return);
    Clerk::settle();
    const QStringList shown{w->findChild<QComboBox*>(QStringLiteral("SourceBox"))->currentText(),
                            w->findChild<QComboBox*>(QStringLiteral("TargetBox"))->currentText()};
    core::typingStored(w);
    delete w.data();
    return shown;
}

} // namespace

// The transfer's depot boxes take typed letters as the lists do, by the Turkish case rules:
// "i" is "İ", "ı" is "I", and the letters add up while they come, with pauses or typed ahead.
TEST(KeysTypedAheadInTheDepotBoxes, LettersChooseTheDepotTheyStart)
{
    const struct
    {
        QString source, target;
        QStringList shown;
    } cases[] = {
        {QStringLiteral("i"),
         QStringLiteral("ığ"),
         {QStringLiteral("İSTANBUL"), QStringLiteral("IĞDIR")}},
        {QStringLiteral("iz"),
         QStringLiteral("m"),
         {QStringLiteral("İZMİR"), QStringLiteral("MERKEZ")}},
        {QStringLiteral("şu"),
         QStringLiteral("İST"),
         {QStringLiteral("ŞUBE"), QStringLiteral("İSTANBUL")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.source + u'/' + c.target).toStdString());
        EXPECT_EQ(depotsTypedByLetters(c.source, c.target, true), c.shown);
        EXPECT_EQ(depotsTypedByLetters(c.source, c.target, false), c.shown);
    }
}

// A quick sale typed and collected by keys alone: F2 in the sale, F2 ("Tahsil Et") in the
// collection dialog and its message told. The keyboard is back in the quick-sale window, where
// Esc then closes it; the dialog's going does not leave it with the main window.
TEST(KeysAfterADialog, TheQuickSaleHasTheKeyboardAgainAfterItsCollection)
{
    MenuWindows menu;
    QPointer<QWidget> w = menu.open(QStringLiteral("HSatFrm"));
    ASSERT_TRUE(w);
    Clerk clerk(w);
    ASSERT_TRUE(clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("1")));
    ASSERT_TRUE(clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
    ASSERT_TRUE(clerk.cell(QStringLiteral("KalemGrid"), 0, QStringLiteral("Barkodu"),
                           QStringLiteral("K1")));
    ASSERT_TRUE(clerk.cell(QStringLiteral("KalemGrid"), 0, QStringLiteral("B. Fiyat"),
                           QStringLiteral("4")));
    Clerk::settle();
    bool collected = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (collected || !dialog || dialog->objectName() != QLatin1String("HTahFrm") ||
            !dialog->isActiveWindow())
            return;
        collected = true;
        // As the window manager of the shop's screens does, the main window is given the
        // keyboard as the dialog goes.
        struct HideGivesMain : QObject
        {
            QWidget* main = nullptr;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Hide)
                    main->activateWindow();
                return false;
            }
        };
        auto* manager = new HideGivesMain;
        manager->setParent(dialog);
        manager->main = menu.main.get();
        dialog->installEventFilter(manager);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    });
    timer.start(20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    timer.stop();
    ASSERT_TRUE(collected) << "the collection dialog did not show";
    EXPECT_EQ(menu.stored(QStringLiteral("select count(*) as A from STKHAREKET")), "1")
        << menu.box.texts().join(u'\n').toStdString();
    QTest::qWait(100);
    Clerk::settle();
    ASSERT_TRUE(w);
    EXPECT_EQ(QApplication::activeWindow(), w.data())
        << inputwalk::describe(QApplication::activeWindow()).toStdString();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), w.data())
        << inputwalk::describe(QApplication::focusWidget()).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Clerk::settle();
    EXPECT_TRUE(!w || !w->isVisible()) << "Esc did not close the quick sale";
}
