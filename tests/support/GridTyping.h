#pragma once
// Typing into a grid's cells as a clerk does: a mouse click on the cell, the text key by key
// into whatever has the focus (the cell's editor once the first key opened it), then a key
// such as Enter. Turkish letters and the decimal comma included.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QString>
#include <QTest>

namespace gridtyping {

inline QWidget* focused(QWidget* fallback)
{
    QWidget* w = QApplication::focusWidget();
    return w ? w : fallback;
}

inline void clickCell(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

inline void typeKeys(QWidget* fallback, const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = focused(fallback);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused(fallback), &release);
        QCoreApplication::processEvents();
    }
}

inline void pressKey(QWidget* fallback, Qt::Key key)
{
    QTest::keyClick(focused(fallback), key);
    QCoreApplication::processEvents();
}

// A list box in a cell chosen as a clerk does: a click opens its list, the first letters
// typed find the entry, Enter takes it.
inline void chooseInBox(QComboBox* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    QWidget* list = box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : box;
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(list, &release);
    }
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Click, type, Enter.
inline void typeIntoCell(QAbstractItemView* view, const QModelIndex& index, const QString& text,
                         Qt::Key then = Qt::Key_Return)
{
    clickCell(view, index);
    typeKeys(view, text);
    pressKey(view, then);
}

} // namespace gridtyping
