#pragma once
// "R.A.V.O. Güncelleme Uygulaması": the updater's one window. It asks for the installation
// folder (and the package folder, the updater's own by default), runs UpdateProcedure on
// "&Başlat" and shows its log. During a run the button is disabled and the window does not
// close; the window repaints between the steps.
#include <QWidget>

class QCloseEvent;
class QShowEvent;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
namespace updater {
class StructureUpdate;
}

class TUpdateFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TUpdateFrm(updater::StructureUpdate& structures, QWidget* parent = nullptr);

    QLineEdit* JvDirectoryEdit1; // the installation folder
    QToolButton* KlasorSec;      // its browse button
    QLineEdit* PaketKlasoru;     // the folder of the package files
    QToolButton* PaketSec;
    QPushButton* ToolbarButton974; // "&Başlat"
    QPlainTextEdit* Memo1;         // the log of the procedure
    QProgressBar* ProgressBar1;
    QPlainTextEdit* Memo2; // the script log, never shown
    QStatusBar* StatusBar1;

    bool running() const { return running_; }

    // "&Başlat".
    void ToolbarButton974Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Shown the first time, the window sets up its keys (platform/ui/WindowKeys): the cursor
    // in the installation folder's box, not in the note above it.
    void showEvent(QShowEvent* event) override;

private:
    void chooseFolder(QLineEdit* edit, const QString& caption);

    updater::StructureUpdate& structures_;
    bool running_ = false;
    bool shownOnce_ = false;
};
