/*
 * Turns classic help commands into viewer requests and passes them to a replaceable viewer, or to
 * the desktop when none is set. Once installed, an application-wide event filter catches F1, looks
 * up the context number and goes through HtmlHelpHandler and mapHelpCommand, the same path
 * helpJump takes. One shared object holds the file path, the viewer and the flag that a failure
 * was already told.
 */
#include "core/ui/HelpHook.h"

#include "core/MsgBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

namespace {

bool desktopViewer(const QString& helpFile, const HelpViewerCall& call)
{
    if (call.command == HelpViewerCommand::CloseAll)
        return true; // the desktop's viewer is a program of its own
    if (!QFileInfo::exists(helpFile))
        return false;
    // The context number travels as the URL's fragment: context 120 gives a file URL ending in
    // #120.
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    if (call.command == HelpViewerCommand::DisplayContext)
        url.setFragment(QString::number(call.data));
    return QDesktopServices::openUrl(url);
}

} // namespace

void setHelpContext(QObject* object, int context)
{
    object->setProperty(kHelpContextProperty, context);
}

HelpViewerCall mapHelpCommand(int command, qintptr data)
{
    switch (command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
        return {HelpViewerCommand::DisplayContext, data};
    case HELP_QUIT:
        return {HelpViewerCommand::CloseAll, 0};
    case HELP_CONTENTS:
        return {HelpViewerCommand::DisplayToc, 0};
    case HELP_FINDER:
        return {HelpViewerCommand::DisplayTopic, data};
    case HELP_KEY:
        return {HelpViewerCommand::DisplayIndex, data};
    // An unlisted command loses its data: helpJump's 0x105 (261) matches no case and becomes
    // DisplayTopic with 0.
    default:
        return {HelpViewerCommand::DisplayTopic, 0};
    }
}

TconHTMLHelp& TconHTMLHelp::instance()
{
    static TconHTMLHelp* hook = new TconHTMLHelp;
    return *hook;
}

bool TconHTMLHelp::HtmlHelpHandler(int Command, qintptr Data, bool& CallHelp)
{
    CallHelp = false;
    const HelpViewerCall call = mapHelpCommand(Command, Data);
    const bool shown = viewer_ ? viewer_(helpFile_, call) : desktopViewer(helpFile_, call);
    if (!shown && !toldUnavailable_) {
        // Set before the box opens, so an F1 pressed while it is up cannot bring a second one.
        toldUnavailable_ = true;
        core::ShowMsgBox(QStringLiteral("YARDIM DOSYASI AÇILAMADI : ") + helpFile_,
                         QStringLiteral("DİKKAT"));
    }
    return true;
}

void TconHTMLHelp::helpJump(const QString& topic)
{
    Q_UNUSED(topic) // the viewer shows the default topic whatever the name
    bool callHelp = false;
    HtmlHelpHandler(HELP_CONTENTS, 0, callHelp);
    HtmlHelpHandler(0x105, 0, callHelp); // a named-command request
}

int TconHTMLHelp::helpContextOf(const QObject* object)
{
    // Zero counts as unset: a control with 0 inside a window with 40 yields 40.
    for (const QObject* o = object; o; o = o->parent()) {
        const QVariant ctx = o->property(kHelpContextProperty);
        if (ctx.isValid() && ctx.toInt() != 0)
            return ctx.toInt();
    }
    return 0;
}

void TconHTMLHelp::install()
{
    // Before the application object exists this does nothing and leaves installed_ false, so a
    // later call still works.
    if (!installed_ && qApp) {
        qApp->installEventFilter(this);
        installed_ = true;
    }
}

void TconHTMLHelp::uninstall()
{
    if (installed_ && qApp)
        qApp->removeEventFilter(this);
    installed_ = false;
}

bool TconHTMLHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        const int ctx = helpContextOf(watched);
        // Without a context the key press goes on to the widget as usual.
        if (ctx != 0) {
            bool callHelp = false;
            HtmlHelpHandler(HELP_CONTEXT, ctx, callHelp);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
