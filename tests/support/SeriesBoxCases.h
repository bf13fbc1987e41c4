#pragma once
// A table of document windows for the series and number boxes: each row builds a window of one
// kind; entering its empty series box on a new document fills in the default series of the
// kind and proposes the next number of that series.
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/UnsavedTyping.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TypeText.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace seriesbox {

struct WindowCase
{
    const char* name;
    QString kind; // the EVRSERI kind text of the window's default series
    std::function<std::unique_ptr<QWidget>(db::Transaction&)> make;
    std::function<QString(QWidget*)> number;
    QString proposed;                     // the number shown after the default series went in
    const char* numberBox = "NumberEdit"; // the object name of the number box
    // The window's "Kaydet", and the caption its number box's refusals name.
    std::function<void(QWidget*)> save;
    QString numberCaption = QStringLiteral("Evrak Seri -Sıra No");
};

inline void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

template <class W, class... Args> std::unique_ptr<W> plain(db::Transaction& tr, Args&&... args)
{
    auto w = std::make_unique<W>(tr, std::forward<Args>(args)...);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

// The window's own "Kaydet".
template <class W> std::function<void(QWidget*)> saving()
{
    return [](QWidget* w) { static_cast<W*>(w)->save(); };
}

inline std::function<QString(QWidget*)> box(const char* objectName)
{
    return [objectName](QWidget* w) {
        return w->findChild<QLineEdit*>(QString::fromLatin1(objectName))->text();
    };
}

class WindowTest : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().FirmRefNo = 1;
        db::Query::run(sys.tr(),
                       QStringLiteral("INSERT INTO EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) "
                                      "VALUES (1, 1, :K, 'TR')"),
                       {{QStringLiteral("K"), GetParam().kind}});
        core::EvrSeri().open(sys.tr(), 1, 0);
    }
    void TearDown() override
    {
        core::EvrSeri().close();
        core::resetSession();
    }
    void enterTheEmptySeries()
    {
        const WindowCase& c = GetParam();
        std::unique_ptr<QWidget> w = c.make(db.tr());
        auto* numbering = w->findChild<SeriesNumberEdits*>();
        ASSERT_NE(numbering, nullptr);
        QLineEdit* series = numbering->seriesEdit();
        ASSERT_TRUE(series->text().isEmpty());
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(series, &in);
        EXPECT_EQ(series->text(), QStringLiteral("TR"));
        EXPECT_EQ(c.number(w.get()), c.proposed);
        EXPECT_TRUE(messages.calls().isEmpty()) << messages.texts().join('\n').toStdString();
        // Entered again, the box keeps what it shows.
        series->setText(QStringLiteral("X"));
        QCoreApplication::sendEvent(series, &in);
        EXPECT_EQ(series->text(), QStringLiteral("X"));
    }

    // What the clerk types goes in as the series and number the document is stored under: the
    // series in Turkish capitals, four at the most; the number only as a number.
    void typeIntoTheBoxes()
    {
        const WindowCase& c = GetParam();
        std::unique_ptr<QWidget> w = c.make(db.tr());
        auto* numbering = w->findChild<SeriesNumberEdits*>();
        ASSERT_NE(numbering, nullptr);
        QLineEdit* series = numbering->seriesEdit();
        typeText(series, QStringLiteral("çiğdem"));
        EXPECT_EQ(series->text(), QStringLiteral("ÇİĞD"));
        auto* number = w->findChild<QLineEdit*>(QString::fromLatin1(c.numberBox));
        ASSERT_NE(number, nullptr) << c.numberBox;
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number, QStringLiteral("1a2"));
        EXPECT_EQ(number->text(), QStringLiteral("12"));
    }

    // A number typed with keys that the document cannot hold (more whole digits than NUMERIC(18,1)
    // keeps) or that does not read is refused where it was typed: leaving the box tells the clerk
    // and keeps the text, the save tells it again and stores nothing; the program never picks a
    // number of its own in its place. A key the box refuses ("," in a whole number) types nothing.
    void refuseANumberTheDocumentCannotHold()
    {
        const WindowCase& c = GetParam();
        ASSERT_TRUE(c.save) << c.name;
        std::unique_ptr<QWidget> w = c.make(db.tr());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        auto* number = w->findChild<QLineEdit*>(QString::fromLatin1(c.numberBox));
        ASSERT_NE(number, nullptr) << c.numberBox;
        const struct
        {
            QString typed;
            QString told;
        } cases[] = {
            {QStringLiteral("123456789012345678"),
             core::typedNumberTooLargeMessage(c.numberCaption)},
            // Past what the exact number type holds (fifteen whole digits): refused, never
            // stored as another number.
            {QStringLiteral("1234567890123457"), core::typedNumberTooLargeMessage(c.numberCaption)},
            {QStringLiteral("12.34.56"), core::typedNumberStrayPointMessage(c.numberCaption)},
            {QStringLiteral(","), core::typedNumberNotReadMessage(c.numberCaption)}};
        for (const auto& typed : cases) {
            SCOPED_TRACE(typed.typed.toStdString());
            number->setFocus();
            QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(number, Qt::Key_Backspace);
            QTest::keyClicks(number, typed.typed);
            const bool digitsOnly = std::all_of(typed.typed.begin(), typed.typed.end(),
                                                [](QChar ch) { return ch.isDigit(); });
            if (!digitsOnly && number->text() != typed.typed)
                continue; // the box refused a key of it where it was typed (a whole-number box
                          // takes no comma)
            ASSERT_EQ(number->text(), typed.typed);
            messages.clear();
            QTest::keyClick(number, Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.calls().isEmpty(); }, 2000));
            EXPECT_EQ(messages.texts(), QStringList{typed.told});
            EXPECT_EQ(number->text(), typed.typed);
            EXPECT_TRUE(number->hasFocus());
            messages.clear();
            c.save(w.get());
            EXPECT_EQ(messages.texts(), QStringList{typed.told});
            EXPECT_EQ(number->text(), typed.typed);
            EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM EVRAKNUMARA"))
                          .toInt(),
                      0);
        }
        // The refused number is the case's, not a clerk's work to keep: left without the
        // leave question.
        core::typingStored(w.get());
        w->close();
    }

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox messages;
};

inline std::string caseName(const ::testing::TestParamInfo<WindowCase>& info)
{
    return info.param.name;
}

} // namespace seriesbox
