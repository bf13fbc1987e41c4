#pragma once
// The roads that leave a window a clerk typed into, as the typing walks take them: Esc pressed
// into whatever has the focus, and a road answered "Hayır" that must ask its question with
// "Hayır" on Enter and keep the window.
#include "support/ScriptedMessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

namespace leaving {

inline void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Esc as the clerk presses it, into whatever has the focus: the first one may be an open
// cell's or list's, so up to three until a question shows or the window goes.
inline void pressEsc(QPointer<QWidget> w, const ScriptedMessageBox& box)
{
    const auto asked = box.calls().size();
    for (int i = 0; i < 3 && w && w->isVisible() && box.calls().size() == asked; ++i) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && w->isAncestorOf(target) ? target : w.data(), Qt::Key_Escape);
        settle();
    }
}

// One road tried on a typed window, answered "Hayır": exactly one question, the one given,
// "Hayır" on Enter, and the window still there.
inline void roadAsks(const QString& road, const QString& question, QPointer<QWidget> w,
                     ScriptedMessageBox& box, const std::function<void()>& take,
                     QStringList& faults)
{
    const auto asked = box.calls().size();
    box.answer(core::mrNo);
    take();
    settle();
    if (box.calls().size() == asked) {
        faults << road + QStringLiteral(": left the typing without a question");
        box.dropUnusedAnswers();
    } else {
        const core::MsgBoxRequest& q = box.calls().at(asked);
        if (q.Msg != question)
            faults << road + QStringLiteral(": asked \"%1\"").arg(q.Msg);
        if (!q.NoIsDefault)
            faults << road + QStringLiteral(": Enter answers \"Evet\"");
    }
    if (!w || !w->isVisible())
        faults << road + QStringLiteral(": the window went on \"Hayır\"");
}

} // namespace leaving
