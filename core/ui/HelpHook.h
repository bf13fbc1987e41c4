#pragma once
// The program's help: each help request (a window's context number on F1, the table of
// contents, a topic) is turned into a request to the help viewer, which opens the help file
// ".\ravo.chm" with the desktop's viewer. Without a file or a viewer the user is told once.
#include <QObject>
#include <QString>
#include <functional>

// The classic help command numbers the windows ask with.
enum HelpCommand : int {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_CONTENTS = 3,
    HELP_CONTEXTPOPUP = 8,
    HELP_FINDER = 11,
    HELP_KEY = 257,
};

// The viewer's commands.
enum class HelpViewerCommand : int {
    DisplayTopic = 0,
    DisplayToc = 1,
    DisplayIndex = 2,
    DisplayContext = 0x0F,
    CloseAll = 0x12,
};

struct HelpViewerCall
{
    HelpViewerCommand command = HelpViewerCommand::DisplayTopic;
    qintptr data = 0;
};

HelpViewerCall mapHelpCommand(int command, qintptr data);

// The property that carries a window's (or a control's) help context number. Windows set it
// through setHelpContext only, so the name F1 reads is the name every window writes.
inline constexpr char kHelpContextProperty[] = "HelpContext";
void setHelpContext(QObject* object, int context);

class TconHTMLHelp : public QObject
{
    Q_OBJECT
public:
    // Shows the help file as asked; false when it could not be shown.
    using Viewer = std::function<bool(const QString& helpFile, const HelpViewerCall& call)>;

    static TconHTMLHelp& instance();

    // The application's help handler: always handled, so no other help engine starts.
    bool HtmlHelpHandler(int Command, qintptr Data, bool& CallHelp);

    void setHelpFile(const QString& path) { helpFile_ = path; }
    QString helpFile() const { return helpFile_; }
    // An empty viewer brings back the desktop's.
    void setViewer(Viewer viewer) { viewer_ = std::move(viewer); }

    // A help jump by name: the table of contents, then the default topic.
    void helpJump(const QString& topic);
    // F1 anywhere in the program asks for the help context of the window or control that has
    // the focus (the property "HelpContext" of it or of its nearest ancestor that has one).
    void install();
    void uninstall();

    static int helpContextOf(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TconHTMLHelp() = default;
    QString helpFile_;
    Viewer viewer_;
    bool toldUnavailable_ = false;
    bool installed_ = false;
};
