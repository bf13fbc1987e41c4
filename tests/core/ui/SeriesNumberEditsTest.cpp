// The series box of a document window: entered empty on a new document it takes the default
// series through the window's own step, selected so that a series typed next replaces it, and
// keeps the focus; a failed look-up is told and changes nothing.
#include "core/ui/SeriesNumberEdits.h"

#include "db/DbError.h"
#include "support/ScriptedMessageBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The least a document window must supply: a key, where 0 means a new document, and the step that
// puts a series into the box. The callbacks capture this, so a Window must stay where it was built
// and not be copied or moved. The widget is declared before the line edit, which needs it as
// parent and is deleted with it.
struct Window
{
    Window()
    {
        numbering = new SeriesNumberEdits(series, &widget);
        numbering->isNew = [this] { return key == 0; };
        numbering->shownKey = [this] { return key; };
        // Recording each call beside setting the text lets a test tell a series taken again from
        // one that merely still stands in the box.
        numbering->takeSeries = [this](const QString& s) {
            series->setText(s);
            taken << s;
        };
        numbering->DefaultSeries = QStringLiteral("AB");
    }
    void focusSeries()
    {
        // The event is sent straight to the box, so no window has to be shown or active for the
        // focus to arrive.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(series, &in);
    }

    QWidget widget;
    QLineEdit* series = new QLineEdit(&widget);
    SeriesNumberEdits* numbering = nullptr;
    int key = 0;
    QStringList taken;
};

} // namespace

TEST(SeriesNumberEdits, EnteringTheEmptyBoxOfANewDocumentTakesTheDefaultOnce)
{
    Window w;
    w.focusSeries();
    EXPECT_EQ(w.series->text(), QStringLiteral("AB"));
    EXPECT_EQ(w.taken, QStringList{QStringLiteral("AB")});
    EXPECT_EQ(w.series->selectedText(), QStringLiteral("AB"));
    w.focusSeries(); // the box is no longer empty
    EXPECT_EQ(w.taken.size(), 1);
}

TEST(SeriesNumberEdits, AStoredDocumentOrATypedBoxKeepsItsSeries)
{
    Window stored;
    stored.key = 5;
    stored.focusSeries();
    EXPECT_TRUE(stored.series->text().isEmpty());
    EXPECT_TRUE(stored.taken.isEmpty());

    Window typed;
    typed.series->setText(QStringLiteral("X"));
    // Calls the step directly; false means that nothing was taken.
    EXPECT_FALSE(typed.numbering->enterSeries());
    EXPECT_EQ(typed.series->text(), QStringLiteral("X"));
    EXPECT_TRUE(typed.taken.isEmpty());
}

TEST(SeriesNumberEdits, TheWindowMayReadItsBoxItself)
{
    Window w;
    // A single space is not an empty text, so the default is taken only because shownSeries trims
    // it first.
    w.series->setText(QStringLiteral(" "));
    w.numbering->shownSeries = [&w] { return w.series->text().trimmed(); };
    EXPECT_TRUE(w.numbering->enterSeries());
    EXPECT_EQ(w.series->text(), QStringLiteral("AB"));
    // Entered by the window's own step, not by the cursor, it is selected all the same.
    EXPECT_EQ(w.series->selectedText(), QStringLiteral("AB"));
}

TEST(SeriesNumberEdits, FailedLookUpsAreToldAndChangeNothing)
{
    ScriptedMessageBox box;
    Window w;
    w.numbering->nextNumber = [](const QString&) -> qint64 {
        throw db::DbError(QStringLiteral("lock conflict"));
    };
    w.numbering->findByNumber = [](const QString&, double) -> std::optional<int> {
        throw std::runtime_error("no connection");
    };
    EXPECT_EQ(w.numbering->proposeNumber(QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(w.numbering->storedDocument(QStringLiteral("A"), 1), std::nullopt);
    // The flag shows that the work was started, so the false result comes from its exception and
    // not from a look-up that was skipped.
    bool ran = false;
    EXPECT_FALSE(w.numbering->lookUp([&] {
        ran = true;
        throw db::DbError(QStringLiteral("deadlock"));
    }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(w.numbering->lookUp([] {}));
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("Hata :lock conflict"),
                                        QStringLiteral("Hata :no connection"),
                                        QStringLiteral("Hata :deadlock")}));
    EXPECT_EQ(box.captions(), QStringList(3, QStringLiteral("Dikkat")));
}

TEST(SeriesNumberEdits, ProposesAndFindsThroughTheWindowsLookUps)
{
    ScriptedMessageBox box;
    Window w;
    // Three letters times ten give the 30 expected for ABC, which shows that the series reaches
    // the callback.
    w.numbering->nextNumber = [](const QString& s) { return qint64(s.size() * 10); };
    w.numbering->findByNumber = [](const QString&, double n) { return std::optional<int>(int(n)); };
    EXPECT_EQ(w.numbering->proposeNumber(QStringLiteral("ABC")), std::optional<qint64>(30));
    EXPECT_EQ(w.numbering->storedDocument(QStringLiteral("A"), 9), std::optional<int>(9));
    // Key 9 has two effects: the number 9 now finds the document already shown, and the window is
    // no longer new, so no number is proposed either.
    w.key = 9; // the document shown is not opened again
    EXPECT_EQ(w.numbering->storedDocument(QStringLiteral("A"), 9), std::nullopt);
    EXPECT_EQ(w.numbering->proposeNumber(QStringLiteral("ABC")), std::nullopt);
    EXPECT_TRUE(box.calls().isEmpty());
}
