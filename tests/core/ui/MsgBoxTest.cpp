/*
 * Tests core::ShowMsgBox in two ways. With a ScriptedMessageBox in scope, requests are recorded
 * and answered without a window; without one, a real QMessageBox opens and blocks the caller. For
 * the real box a test must first arm whenBoxShows, whose timer fires inside the box's own event
 * loop, reads what it needs and then presses a button or key so that ShowMsgBox can return. The
 * results are compared after the call.
 */
#include "core/MsgBox.h"
#include "core/ui/MsgBoxDialog.h"
#include "support/ScriptedMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `inspect` on the message box once it is shown modally.
void whenBoxShows(std::function<void(QMessageBox*)> inspect)
{
    // ShowMsgBox does not return while the box is open, so the look at it has to be arranged
    // beforehand and run from the box's event loop. The timer has no parent and outlives this
    // function, which is why the lambda holds its own copy of inspect.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        // The first ticks may come before the box is up; the cast then gives null and the timer
        // tries again 10 ms later.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before inspect runs, since inspect may process events and a further tick
            // would run it twice. deleteLater() is used because the timer is still emitting its
            // signal.
            timer->stop();
            timer->deleteLater();
            inspect(box);
        }
    });
    timer->start(10);
}

// Compares the full label including the mnemonic sign, so callers pass "&Evet" or "&Hayır".
// Returns null when no label matches.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(ShowMsgBox, ScriptedHandlerRecordsTheRequestAndAnswersQuestions)
{
    ScriptedMessageBox box;
    box.answer(core::mrYes);
    // A notice with just an OK button is answered mrOk and does not use up the queued mrYes, which
    // is still there for the question that follows.
    EXPECT_EQ(core::ShowMsgBox(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"),
                               QStringLiteral("Tebrikler")),
              core::mrOk);
    EXPECT_EQ(core::ShowMsgBox(QStringLiteral("BU KULLANICI SİLİNECEK EMİN MİSİNİZ ?"),
                               QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Custom,
                               core::MsgDlgButton::Yes | core::MsgDlgButton::No),
              core::mrYes);

    EXPECT_EQ(box.texts(), QStringList({QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"),
                                        QStringLiteral("BU KULLANICI SİLİNECEK EMİN MİSİNİZ ?")}));
    EXPECT_EQ(box.captions(), QStringList({QStringLiteral("Tebrikler"), QStringLiteral("Dikkat")}));
    EXPECT_EQ(box.last().Buttons, core::MsgDlgButton::Yes | core::MsgDlgButton::No);
    // The one queued answer went to the question, so nothing is left over.
    EXPECT_EQ(box.unusedAnswers(), 0);
}

// Scripted boxes nest: the inner one takes the requests while it lives, and its end hands them
// back to the outer one. The outer box therefore records "DIŞ" but not "İÇ".
TEST(ShowMsgBox, ScriptedHandlerIsRemovedWithItsScope)
{
    ScriptedMessageBox outer;
    {
        ScriptedMessageBox inner;
        core::ShowMsgBox(QStringLiteral("İÇ"), QString());
        EXPECT_EQ(inner.calls().size(), 1);
    }
    core::ShowMsgBox(QStringLiteral("DIŞ"), QString());
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("DIŞ")});
}

TEST(ShowMsgBoxDialog, ShowsAPaleYellowBoxInFrontOfTheActiveWindowAndReturnsTheButtonPressed)
{
    QWidget opener;
    opener.show();
    opener.activateWindow();
    // The box is expected to take the active window as its owner, so the opener must really be
    // active before the call.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    QString title, text;
    QColor background;
    bool onTop = true;
    QWidget* owner = nullptr;
    QWindow* transientParent = nullptr;
    QPoint position;
    // Copies the values out while the box is open; after the click it closes and can no longer be
    // asked. Capturing by reference works because ShowMsgBox returns to this scope only
    // afterwards.
    whenBoxShows([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        background = box->palette().color(QPalette::Window);
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        owner = box->parentWidget();
        transientParent = box->windowHandle()->transientParent();
        position = box->pos();
        buttonNamed(box, QStringLiteral("&Hayır"))->click();
    });
    const int result = core::ShowMsgBox(QStringLiteral("BİRİNCİ SATIR\rİKİNCİ SATIR"),
                                        QStringLiteral("Dikkat"), 120, 80, core::MsgDlgType::Custom,
                                        core::MsgDlgButton::Yes | core::MsgDlgButton::No);
    EXPECT_EQ(result, core::mrNo);
    EXPECT_EQ(title, QStringLiteral("Dikkat"));
    // The \r in the request arrives as \n, the line break that the box shows.
    EXPECT_EQ(text, QStringLiteral("BİRİNCİ SATIR\nİKİNCİ SATIR"));
    EXPECT_EQ(background, QColor(0xF4, 0xFF, 0x6C));
    // In front of the window it was shown over, not above the whole desktop.
    EXPECT_FALSE(onTop);
    EXPECT_EQ(owner, &opener);
    EXPECT_EQ(transientParent, opener.windowHandle());
    // The 120 and 80 passed to ShowMsgBox are the left and top position of the box.
    EXPECT_EQ(position, QPoint(120, 80));
}

// Leaving the box without pressing a button must still give a definite answer, and the harmless
// one: No where there is a question, OK where there is a notice.
TEST(ShowMsgBoxDialog, EscapeOrClosingAnswersNoToAQuestionAndOkToANotice)
{
    whenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(core::ShowMsgBox(QStringLiteral("EMİN MİSİNİZ ?"), QString(), 0, 0,
                               core::MsgDlgType::Custom,
                               core::MsgDlgButton::Yes | core::MsgDlgButton::No),
              core::mrNo);

    whenBoxShows([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(core::ShowMsgBox(QStringLiteral("BİLGİ"), QString()), core::mrOk);

    whenBoxShows([](QMessageBox* box) { buttonNamed(box, QStringLiteral("&Evet"))->click(); });
    // Adds a Cancel button and another dialog type; pressing Yes must still come back as mrYes.
    EXPECT_EQ(core::ShowMsgBox(
                  QStringLiteral("EMİN MİSİNİZ ?"), QString(), 0, 0, core::MsgDlgType::Warning,
                  core::MsgDlgButton::Yes | core::MsgDlgButton::No | core::MsgDlgButton::Cancel),
              core::mrYes);
}

// A short question under a long caption: the box is wide enough for the caption to show whole
// in its title bar.
TEST(ShowMsgBoxDialog, TheCaptionOfAShortQuestionIsNotCut)
{
    const QString caption = QStringLiteral("Değişiklikler kaydedilmedi");
    int width = 0, needed = 0;
    whenBoxShows([&](QMessageBox* box) {
        width = box->width();
        // Measured with the font of the open box, so the needed width and the actual one belong to
        // the same display settings.
        needed = captionWidth(caption, box->font());
        // Ends the modal loop; without it ShowMsgBox would not return.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    core::ShowMsgBox(QStringLiteral("ÇIKILSIN MI ?"), caption, 0, 0, core::MsgDlgType::Confirmation,
                     core::MsgDlgButton::Yes | core::MsgDlgButton::No);
    EXPECT_GE(width, needed);
}
