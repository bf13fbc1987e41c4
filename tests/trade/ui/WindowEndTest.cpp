// Every module window of the menu deleted while the clerk is typing into it (a cell's editor
// open, or a box with a typed key): deleting a shown window hides it in QWidget's destructor,
// the focus leaves the editor, and the commit or finished edit that follows would call into a
// window whose own part is already gone. Nothing the window's parts say while it is deleted
// reaches anybody: the sanitizer build sees no call into a destroyed object, and every build
// sees no signal of a box, grid, model or delegate of the window once its deletion began.
#include "trade/ui/KeyConventionsTable.h"

#include "support/InputWalk.h"

#include <QAbstractItemDelegate>
#include <QItemSelectionModel>
#include <QMetaMethod>

using namespace typedgrid;
using namespace keyconventions;

namespace {

// Hears every signal of the parts it is handed and writes down which part said what.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    void listenTo(QObject* part)
    {
        if (!part || listened_.contains(part))
            return;
        listened_.insert(part);
        const QMetaObject* meta = part->metaObject();
        const QMetaMethod heard = metaObject()->method(metaObject()->indexOfSlot("heard()"));
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod signal = meta->method(i);
            // Every part says that it is destroyed; that is what its watchers rely on.
            if (signal.methodType() != QMetaMethod::Signal ||
                signal.name() == QByteArrayLiteral("destroyed") ||
                signal.name() == QByteArrayLiteral("objectNameChanged"))
                continue;
            connect(part, signal, this, heard);
        }
    }
    QStringList said;

private slots:
    void heard()
    {
        QObject* part = sender();
        const QMetaMethod signal = part->metaObject()->method(senderSignalIndex());
        said << QString::fromLatin1(part->metaObject()->className()) + u'(' + part->objectName() +
                    QStringLiteral(")::") + QString::fromLatin1(signal.methodSignature());
    }

private:
    QSet<QObject*> listened_;
};

// The first visible grid of the window a clerk types into.
QTableView* typedGrid(QWidget* window)
{
    for (QTableView* view : window->findChildren<QTableView*>())
        if (isTyped(view, window))
            return view;
    return nullptr;
}

class WindowGoesWhileTyping : public ::testing::TestWithParam<WindowCase>
{
};

} // namespace

// The clerk types one key into the first typed cell of the window's grid (its editor stays
// open) or, in a window without one, into the box the window opened in; then the window is
// deleted, as the program's end or its owner does.
TEST_P(WindowGoesWhileTyping, NothingItsPartsSayReachesIt)
{
    const WindowCase& c = GetParam();
    MenuWindows menu;
    menu.closer.start();
    ASSERT_TRUE(menu.everyWindowCanOpen());
    const QString command = QString::fromLatin1(c.command);
    QWidget* w = menu.open(command);
    if (!w)
        FAIL() << c.command
               << " declined to open here: " << menu.box.texts().join(u'\n').toStdString();
    QTableView* grid = typedGrid(w);
    if (grid) {
        gridtyping::clickCell(grid, *firstTypedCell(grid));
        Clerk::settle();
    }
    gridtyping::typeKeys(w, QStringLiteral("1"));
    Clerk::settle();
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing && w->isAncestorOf(typing))
        << "the cursor is outside the window, in " << inputwalk::describe(typing).toStdString();
    if (grid) {
        ASSERT_TRUE(grid->viewport()->isAncestorOf(typing))
            << "the cell's editor is open, not " << inputwalk::describe(typing).toStdString();
    }

    SignalLog log;
    for (QObject* part : w->findChildren<QObject*>()) {
        log.listenTo(part);
        // A grid's model, selection and delegate may belong to another part of the window.
        if (auto* view = qobject_cast<QAbstractItemView*>(part)) {
            log.listenTo(view->model());
            log.listenTo(view->selectionModel());
            log.listenTo(view->itemDelegate());
        }
    }
    menu.box.clear();
    menu.closeWindow(command);
    EXPECT_TRUE(log.said.isEmpty()) << "said while the window was deleted:\n"
                                    << log.said.join(u'\n').toStdString();
    EXPECT_TRUE(menu.box.texts().isEmpty()) << menu.box.texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menu, WindowGoesWhileTyping, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

#include "WindowEndTest.moc"
