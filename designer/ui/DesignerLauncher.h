#pragma once
// The designer launcher's window: a drive list, the folder tree of the chosen drive and the
// report templates of the chosen folder (".frf" and ".fr3", any letter case). Double-clicking
// a template opens it in the report designer; with nothing chosen the designer opens on the
// report it held last (blank at first).
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QShowEvent;
class QTreeView;
class ReportDesigner;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    QListWidget* fileList() const { return files_; }
    QTreeView* folderTree() const { return folders_; }
    // The full path of the chosen file; empty when the list has no current file.
    QString selectedPath() const;
    // What double-clicking does; the designer is shown modal, so this returns when it closes.
    void FileListBox1DblClick();
    // The designer as it will be (or was) shown: tests look into it before it runs.
    ReportDesigner* designer() const { return designer_; }
    // Runs the designer; replaceable so tests do not block on its modal loop.
    static std::function<void(ReportDesigner*)>& runDesigner();

protected:
    // Shown the first time, the window sets up its keys (platform/ui/WindowKeys): the cursor
    // in the drive list, Enter moving on from box to box.
    void showEvent(QShowEvent* event) override;

private:
    void refreshFiles();
    void revealFolder();

    QComboBox* drives_ = nullptr;
    QTreeView* folders_ = nullptr;
    QFileSystemModel* folderModel_ = nullptr;
    QListWidget* files_ = nullptr;
    QString folder_;
    bool shownOnce_ = false;
    ReportDesigner* designer_ = nullptr;
};

// The templates of a folder, sorted by name: files ending in .frf or .fr3 in any case.
QStringList reportTemplateFiles(const QString& folder);
// The file the programs print with for the chosen one: its .fr3 twin when there is one.
QString printedTemplateFor(const QString& path);
