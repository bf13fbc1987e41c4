/*
 * Keeps the drive list, folder tree and file list of the launcher window in step around folder_,
 * the one record of the chosen folder. Choosing a drive or clicking a folder goes through
 * setFolder, while keyboard movement in the tree updates folder_ and the files directly. Since the
 * tree fills in the background, revealFolder is repeated as folders arrive. A double click checks
 * the chosen template in a document of its own before handing it to the single designer that the
 * window keeps.
 */
#include "designer/ui/DesignerLauncher.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "designer/ui/ReportDesigner.h"
#include "platform/ui/WindowKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

// Gives bare file names without the folder, hidden files included; callers join them to the folder
// again.
QStringList reportTemplateFiles(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        const QString suffix = f.suffix();
        if (suffix.compare(QLatin1String("frf"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0)
            out << f.fileName();
    }
    return out;
}

// For daily.frf this gives daily.fr3 from the same folder if it is there. The base names must
// match exactly while the extension may be in any case; a path that does not end in .frf comes
// back unchanged.
QString printedTemplateFor(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("frf"), Qt::CaseInsensitive) != 0)
        return path;
    const QString base = info.completeBaseName();
    for (const QString& name : reportTemplateFiles(info.path())) {
        const QFileInfo other(name);
        if (other.completeBaseName() == base &&
            other.suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0)
            return QDir(info.path()).filePath(name);
    }
    return path;
}

// Returns a reference to one shared function, so assigning to the result replaces the runner for
// all windows until it is assigned again.
std::function<void(ReportDesigner*)>& TForm1::runDesigner()
{
    static std::function<void(ReportDesigner*)> run = [](ReportDesigner* d) { d->exec(); };
    return run;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Razur Azedizuzuda"));
    // Wide enough for folder names next to the file list.
    resize(640, 480);

    drives_ = new QComboBox(this);
    for (const QFileInfo& drive : QDir::drives())
        drives_->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));

    folderModel_ = new QFileSystemModel(this);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folderModel_->setRootPath(QString());
    folders_ = new QTreeView(this);
    folders_->setModel(folderModel_);
    // Leaves only the name column of the file system model visible.
    for (int c = 1; c < folderModel_->columnCount(); ++c)
        folders_->hideColumn(c);
    folders_->setHeaderHidden(true);
    // The column grows with its longest name instead of being fitted to the view, so deep folders
    // can be scrolled to sideways rather than cut off.
    folders_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    folders_->header()->setStretchLastSection(false);

    files_ = new QListWidget(this);
    // With folder_ at C:/a/b, the arrival of C:/a makes another attempt at showing it worthwhile;
    // folders elsewhere are ignored.
    connect(folderModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (folder_.startsWith(loaded))
            revealFolder();
    });

    // The activated signal comes from the user's choice and not from setCurrentIndex, so setFolder
    // can adjust the drive list without being called again from here.
    connect(drives_, &QComboBox::activated, this,
            [this] { setFolder(QDir::fromNativeSeparators(drives_->currentText())); });
    connect(folders_, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { setFolder(folderModel_->filePath(index)); });
    // Moving through the tree by keyboard shows the files of the folder reached.
    connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // This also runs when revealFolder sets the current row. The path then equals
                // folder_ and nothing happens, which is why folder_ must be assigned before the
                // tree is moved.
                const QString path = QDir::cleanPath(folderModel_->filePath(index));
                if (index.isValid() && path != folder_) {
                    folder_ = path;
                    refreshFiles();
                }
            });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this] { FileListBox1DblClick(); });

    auto* lists = new QHBoxLayout;
    lists->addWidget(folders_, 1);
    lists->addWidget(files_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drives_);
    layout->addLayout(lists, 1);

    designer_ = new ReportDesigner(this);
    // Gives the designer a blank report, so a double click with nothing chosen has something to
    // show.
    designer_->openNew();
    // The templates are under the program folder, wherever the program was started from.
    setFolder(core::programFolder());
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        setUpWindowKeys(this);
    }
    QWidget::showEvent(event);
}

void TForm1::setFolder(const QString& folder)
{
    // Cleaned in the same way as the paths from the tree, so that the two can be compared as
    // strings.
    folder_ = QDir::cleanPath(folder);
    revealFolder();
    for (int i = 0; i < drives_->count(); ++i)
        if (folder_.startsWith(QDir::fromNativeSeparators(drives_->itemText(i)),
                               Qt::CaseInsensitive))
            drives_->setCurrentIndex(i);
    // Needed here because the tree's handler skips its own refresh when folder_ already holds the
    // new path.
    refreshFiles();
}

// The tree reads folders in the background: each folder that arrives on the way down is
// opened again until the chosen one shows.
void TForm1::revealFolder()
{
    // An invalid index means the model cannot find the folder; the method then leaves the tree as
    // it is.
    const QModelIndex index = folderModel_->index(folder_);
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        folders_->expand(up);
    folders_->setCurrentIndex(index);
    // Scrolled once the opened rows are laid out.
    QTimer::singleShot(0, this, [this] {
        // Looked up anew because folder_ or the model may have changed before the timer fires.
        // With the window as its context, the call is dropped if the window is gone by then.
        const QModelIndex current = folderModel_->index(folder_);
        if (current.isValid())
            folders_->scrollTo(current, QAbstractItemView::PositionAtCenter);
    });
}

void TForm1::refreshFiles()
{
    // Clearing also drops the current row, so a choice made in the previous folder does not carry
    // over.
    files_->clear();
    files_->addItems(reportTemplateFiles(folder_));
}

// The rows hold names only, so the path is right only while the list and folder_ belong together;
// whoever changes folder_ must refresh the files.
QString TForm1::selectedPath() const
{
    const QListWidgetItem* item = files_->currentItem();
    return item ? QDir(folder_).filePath(item->text()) : QString();
}

void TForm1::FileListBox1DblClick()
{
    const QString chosen = selectedPath();
    if (!chosen.isEmpty()) {
        // A file that cannot be read is told and the designer is not opened; the report it
        // held stays as it was.
        const QString path = printedTemplateFor(chosen);
        // A trial reading into a local document, so that a failure leaves the report held by
        // designer_ alone.
        designer::TemplateDocument doc;
        QString error;
        if (!doc.load(path, &error)) {
            core::ShowMsgBox(error, QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Warning);
            return;
        }
        if (!designer_->openFile(path))
            return;
    }
    runDesigner()(designer_);
}
