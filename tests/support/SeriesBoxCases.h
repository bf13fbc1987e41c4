#pragma once
// A table of document windows for the series and number boxes: each row builds a window of one
// kind; entering its empty series box on a new document fills in the default series of the
// kind and proposes the next number of that series.
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/ui/SeriesNumberEdits.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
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
    QString proposed; // the number shown after the default series went in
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

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox messages;
};

inline std::string caseName(const ::testing::TestParamInfo<WindowCase>& info)
{
    return info.param.name;
}

} // namespace seriesbox
