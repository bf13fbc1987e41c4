/*
 * Follows template edits from the document through the designer window and the launcher to the
 * printed page and the saved file. Document tests edit a copy, save it and lay the report out
 * again; window tests do the same through the property table, the tree and the closing question.
 * Further tests cover the backup made on saving, the installing of shipped templates and the
 * choice of which template opens. Message boxes are answered by a script, and the launcher's
 * designer run is replaced by a recorder, so no test waits for a user. An answer must be set
 * before the call that asks for it.
 */
#include "core/ProgramFolder.h"
#include "designer/TemplateDocument.h"
#include "designer/ui/DesignerLauncher.h"
#include "designer/ui/OpenReportDesigner.h"
#include "designer/ui/ReportDesigner.h"
#include "platform/report/ReportTemplateSave.h"
#include "platform/ui/report/Report.h"

#include "support/InputWalk.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Gives empty bytes when the file cannot be opened; comparisons with a known text still fail then,
// as they should.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so callers can name paths such as FRF/Fat.frf in an empty
// folder. The assertion returns from this helper only: the test records the failure but goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString shipped(const QString& name)
{
    return QDir(builtProgramDir()).filePath(QStringLiteral("FRF/") + name);
}

// A program folder of its own holding a copy of a shipped template under FRF/.
struct ProgramFolder
{
    // Owns the folder and removes it with its contents on destruction, so paths into it are good
    // only as long as this object lives.
    QTemporaryDir dir;
    QString copy(const QString& name)
    {
        const QString path = dir.filePath(QStringLiteral("FRF/") + name);
        // Copies the bytes into a new file, so edits and saves never touch the shipped template.
        writeAll(path, readAll(shipped(name)));
        return path;
    }
};

// Returns the first match in page order, or null when no page has the text. The pointer leads into
// the pages passed in, so they must outlive it; do not pass a temporary.
const ReportItem* totalItem(const ReportPages& pages, const QString& text)
{
    for (const ReportPage& p : pages)
        if (const ReportItem* item = p.findText(text))
            return item;
    return nullptr;
}

// Prints from the template as it is on disk at that moment, so calling it before and after a save
// shows the effect of the edit. The total and the date are fixed to make both runs comparable, and
// the dataset has a column but is given no rows.
ReportPages printWarehouseSlip(const QString& programFolder)
{
    Report r;
    EXPECT_TRUE(r.load(programFolder, QStringLiteral("DepoHrk.FRF"))) << r.error().toStdString();
    r.data().setVariable(QStringLiteral("Toplam"), 1234.5);
    r.data().setDataset(QStringLiteral("Kalemler"), ReportDataset({QStringLiteral("SATIRNO")}));
    return r.layout(QDate(2026, 12, 14));
}

// The summary band's total: [Toplam] with the amount format.
designer::TemplateItem findTotal(const designer::TemplateDocument& doc)
{
    // Takes the first object whose text is exactly [Toplam]. Without one the default item is
    // returned, which callers detect with isObject().
    for (int b = 0; b < doc.bandCount(); ++b)
        for (int o = 0; o < doc.objectCount(b); ++o)
            if (doc.node({b, o})->textContent() == QLatin1String("[Toplam]"))
                return {b, o};
    return {};
}

TEST(DesignerEdit, MovedAndReformattedTextIsWhatTheProgramPrints)
{
    ProgramFolder program;
    const QString path = program.copy(QStringLiteral("DepoHrk.FRF"));
    const QByteArray original = readAll(path);
    const auto printedBefore = printWarehouseSlip(program.dir.path());
    // 1234.5 in the format #,##0.00 prints with a point for thousands and a comma for decimals.
    const ReportItem* found = totalItem(printedBefore, QStringLiteral("1.234,50"));
    ASSERT_NE(found, nullptr);
    // Copied by value, so the old position is at hand for the comparison after the second print.
    const ReportItem before = *found;

    designer::TemplateDocument doc;
    QString error;
    ASSERT_TRUE(doc.load(path, &error)) << error.toStdString();
    const designer::TemplateItem total = findTotal(doc);
    ASSERT_TRUE(total.isObject());
    // Offsets, not positions: the object at x 160, y 2 goes to x 140, y 3, which is what the saved
    // line must show further down.
    ASSERT_TRUE(doc.moveObject(total, -20, 1, &error)) << error.toStdString();
    ASSERT_TRUE(
        doc.setProperty(total, QStringLiteral("format"), QStringLiteral("#,##0.000"), &error));
    EXPECT_TRUE(doc.modified());
    ASSERT_TRUE(doc.save(&error)) << error.toStdString();
    EXPECT_FALSE(doc.modified());

    // The pages are kept: the item found is a pointer into them.
    const auto pages = printWarehouseSlip(program.dir.path());
    const ReportItem* after = totalItem(pages, QStringLiteral("1.234,500"));
    ASSERT_NE(after, nullptr);
    // The printed item must move by the same amounts as the template object, so one unit in the
    // template is one unit on the page.
    EXPECT_DOUBLE_EQ(after->rect.x(), before.rect.x() - 20);
    EXPECT_DOUBLE_EQ(after->rect.y(), before.rect.y() + 1);
    // The previous file is kept beside it; nothing else of the file changed but the one line.
    EXPECT_EQ(readAll(reportTemplateBackupPath(path)), original);
    // If the shipped line ever differs from the text searched for here, the replacement does
    // nothing and the comparison fails, because the saved file did change. Editing that template's
    // total therefore means updating this text too.
    QByteArray expected = original;
    expected.replace("<text x=\"160\" y=\"2\" w=\"29\" h=\"6\" font=\"DejaVu Sans 10 bold\" "
                     "align=\"right\" format=\"#,##0.00\">[Toplam]</text>",
                     "<text x=\"140\" y=\"3\" w=\"29\" h=\"6\" font=\"DejaVu Sans 10 bold\" "
                     "align=\"right\" format=\"#,##0.000\">[Toplam]</text>");
    EXPECT_EQ(readAll(path), expected);
}

TEST(DesignerEdit, AnEditTheEngineCouldNotReadIsRefusedAndChangesNothing)
{
    designer::TemplateDocument doc;
    QString error;
    ASSERT_TRUE(doc.load(shipped(QStringLiteral("DepoHrk.FRF")), &error));
    const QByteArray before = doc.bytes();
    // The cases reach all three levels: an object's number given as a word and left empty, a
    // band's kind, and the report's page size. An object index of -1 addresses the band itself.
    for (const auto& [item, name, value] :
         {std::tuple{designer::TemplateItem{0, 0}, "x", "sol"},
          std::tuple{designer::TemplateItem{0, 0}, "w", ""},
          std::tuple{designer::TemplateItem{0, -1}, "kind", "yanlış"},
          std::tuple{designer::TemplateItem{-1, -1}, "page", "B9"}}) {
        SCOPED_TRACE(name);
        // Cleared in each round, so the message checked comes from this edit and not from the one
        // before.
        error.clear();
        EXPECT_FALSE(
            doc.setProperty(item, QString::fromUtf8(name), QString::fromUtf8(value), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Bu değişiklikle şablon okunamaz")))
            << error.toStdString();
        EXPECT_EQ(doc.bytes(), before);
    }
    // Refused edits must not leave undo steps behind, or an undo would appear to do nothing.
    EXPECT_FALSE(doc.canUndo());
}

TEST(DesignerEdit, AddedObjectsTakeTheirSiblingsIndentAndRemovingGivesTheFileBack)
{
    const QByteArray start = "<report>\n"
                             "  <band kind=\"title\" height=\"10\">\n"
                             "    <text x=\"0\" y=\"0\" w=\"10\" h=\"5\">A</text>\n"
                             "  </band>\n"
                             "  <band kind=\"summary\" height=\"10\"/>\n"
                             "</report>\n";
    designer::TemplateDocument doc;
    QString error;
    ASSERT_TRUE(doc.loadBytes(start, &error));

    const designer::TemplateItem line = doc.addObject(0, QStringLiteral("line"), &error);
    EXPECT_EQ(line.object, 1);
    // The new line takes the four blanks of the text before it and stands after it, which is why
    // it got index 1.
    EXPECT_TRUE(doc.bytes().contains("    <text x=\"0\" y=\"0\" w=\"10\" h=\"5\">A</text>\n"
                                     "    <line x=\"0\" y=\"0\" w=\"40\" h=\"0\"/>\n  </band>"))
        << doc.bytes().constData();
    const designer::TemplateItem text = doc.addObject(1, QStringLiteral("text"), &error);
    EXPECT_EQ(text.object, 0);
    // The summary band was written as an empty element. Adding to it must open it into a start and
    // an end tag, with the end tag at the band's own indent and the object two blanks deeper, as
    // in the first band.
    EXPECT_TRUE(
        doc.bytes().contains("  <band kind=\"summary\" height=\"10\">\n"
                             "    <text x=\"0\" y=\"0\" w=\"40\" h=\"5\">Yeni Metin</text>\n"
                             "  </band>\n"))
        << doc.bytes().constData();
    ReportTemplate t;
    ASSERT_TRUE(doc.engineTemplate(&t, &error)) << error.toStdString();
    EXPECT_EQ(t.bands[0].objects.size(), 2);
    EXPECT_EQ(t.bands[1].objects.size(), 1);

    ASSERT_TRUE(doc.removeObject(line, &error));
    EXPECT_EQ(doc.objectCount(0), 1);
    EXPECT_EQ(doc.node({0, 0})->textContent(), QStringLiteral("A"));
    // Three changes were made, so three steps lead back, last one first. Arriving at the loaded
    // bytes also clears the modified mark, although nothing was saved.
    doc.undo(); // the removal
    doc.undo(); // the text
    doc.undo(); // the line
    EXPECT_EQ(doc.bytes(), start);
    EXPECT_FALSE(doc.modified());

    // An unknown kind and a band index that does not exist are both answered with object index -1.
    EXPECT_EQ(doc.addObject(0, QStringLiteral("resim"), &error).object, -1);
    EXPECT_EQ(doc.addObject(-1, QStringLiteral("text"), &error).object, -1);
}

TEST(DesignerWindow, OpensEditsPreviewsAndSavesOffscreen)
{
    // Declared before the designer, so it is still there to answer while the designer is
    // destroyed.
    ScriptedMessageBox box;
    ProgramFolder program;
    const QString path = program.copy(QStringLiteral("DepoHrk.FRF"));
    ReportDesigner designer;
    ASSERT_TRUE(designer.openFile(path));
    EXPECT_EQ(designer.windowTitle(), QStringLiteral("Rapor Tasarımı - DepoHrk.FRF"));
    EXPECT_FALSE(designer.previewLabel()->pixmap().isNull());
    EXPECT_TRUE(designer.previewError().isEmpty());

    const designer::TemplateItem total = findTotal(designer.document());
    designer.selectItem(total);
    EXPECT_TRUE(designer.tree()->currentItem()->text(0).endsWith(QStringLiteral(": [Toplam]")));
    // The property table edits the chosen object.
    QTableWidget* table = designer.propertyTable();
    // Rows are found by the attribute name kept as user data in the first column, because the
    // visible label is Turkish: x shows as "Sol". The row number stays -1 if the attribute is not
    // listed.
    int formatRow = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->data(Qt::UserRole).toString() == QLatin1String("format"))
            formatRow = r;
    ASSERT_GE(formatRow, 0);
    // Changing the cell's text stands for typing into it. Events are then run, so that anything
    // the change queued is finished before the document is read.
    table->item(formatRow, 1)->setText(QStringLiteral("0"));
    QCoreApplication::processEvents();
    EXPECT_EQ(designer.document().node(total)->attributeValue("format"), QStringLiteral("0"));
    designer.moveCurrent(0, 2);
    // The total starts at y 2, so moving it down by 2 gives 4; x is not touched.
    EXPECT_EQ(designer.document().node(total)->attributeValue("y"), QStringLiteral("4"));
    // Millimetres show and are typed with the decimal comma; the file keeps the point.
    int xRow = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->data(Qt::UserRole).toString() == QLatin1String("x"))
            xRow = r;
    ASSERT_GE(xRow, 0);
    EXPECT_EQ(table->item(xRow, 0)->text(), QStringLiteral("Sol"));
    table->item(xRow, 1)->setText(QStringLiteral("159,5"));
    QCoreApplication::processEvents();
    // The same value in its two forms: the comma in the table, the point in the file.
    EXPECT_EQ(designer.document().node(total)->attributeValue("x"), QStringLiteral("159.5"));
    EXPECT_EQ(designer.propertyTable()->item(xRow, 1)->text(), QStringLiteral("159,5"));
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral(" *")));

    // A refused value is told and the table shows the value kept.
    designer.selectItem(total);
    // A height that is not a number is refused by the document, so the attribute must still be 6
    // afterwards.
    EXPECT_FALSE(designer.setProperty(QStringLiteral("h"), QStringLiteral("yüksek")));
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("Bu değişiklikle şablon okunamaz")));
    EXPECT_EQ(designer.document().node(total)->attributeValue("h"), QStringLiteral("6"));

    // Closing with unsaved edits asks; "Evet" saves.
    box.answer(core::mrYes);
    designer.show();
    designer.close();
    EXPECT_FALSE(designer.isVisible());
    // Looks for the table edits and the move together in the file: x 159.5, y 4 and format 0. The
    // refused height is absent and the width is as shipped.
    EXPECT_TRUE(
        readAll(path).contains("x=\"159.5\" y=\"4\" w=\"29\" h=\"6\" font=\"DejaVu Sans 10 bold\" "
                               "align=\"right\" format=\"0\">[Toplam]"));
}

TEST(DesignerWindow, ClosingCanBeCancelledAndNothingIsWritten)
{
    ScriptedMessageBox box;
    ProgramFolder program;
    const QString path = program.copy(QStringLiteral("Makbuz.FRF"));
    const QByteArray original = readAll(path);
    ReportDesigner designer;
    ASSERT_TRUE(designer.openFile(path));
    // A move by 1 on the first object is enough to make the document unsaved, and without that
    // there would be no question to cancel.
    designer.selectItem({0, 0});
    designer.moveCurrent(1, 0);
    designer.show();
    // The same window is closed twice. Cancel must keep it open with the edit still pending, so
    // that the second close asks again and can be answered with No.
    box.answer(core::mrCancel);
    designer.close();
    EXPECT_TRUE(designer.isVisible());
    box.answer(core::mrNo);
    designer.close();
    EXPECT_FALSE(designer.isVisible());
    EXPECT_EQ(readAll(path), original);
    // Saving over an existing template leaves a backup, so a missing backup shows that no save
    // took place, not merely that the bytes happen to match.
    EXPECT_FALSE(QFileInfo::exists(reportTemplateBackupPath(path)));
}

TEST(DesignerWindow, AMalformedTemplateIsToldAndNeverOverwritten)
{
    ScriptedMessageBox box;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bozuk.frf"));
    const QByteArray broken = "<report><band kind=\"title\" height=\"5\"><text x=\"0\"";
    writeAll(path, broken);
    ReportDesigner designer;
    EXPECT_FALSE(designer.openFile(path));
    // Exactly one message: a failed open must not be told twice.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("bir rapor şablonu olarak okunamadı")));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("satır 1")));
    EXPECT_EQ(designer.tree()->topLevelItemCount(), 0);
    // After the failed open the designer holds nothing from this file, so saving must be refused
    // and not write an empty report over it.
    EXPECT_FALSE(designer.save());
    EXPECT_EQ(readAll(path), broken);
    EXPECT_FALSE(QFileInfo::exists(reportTemplateBackupPath(path)));
}

TEST(TemplateFiles, SavingKeepsThePreviousFileAndAFailedSaveChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A.fr3"));
    QString error;
    ASSERT_TRUE(saveReportTemplate(path, "one", &error)) << error.toStdString();
    // The first save finds no previous file, so there is nothing to keep.
    EXPECT_FALSE(QFileInfo::exists(reportTemplateBackupPath(path)));
    ASSERT_TRUE(saveReportTemplate(path, "two", &error));
    ASSERT_TRUE(saveReportTemplate(path, "three", &error));
    EXPECT_EQ(readAll(path), "three");
    // Only one generation is kept: after "one", "two" and "three" the backup holds "two", and
    // "one" is gone.
    EXPECT_EQ(readAll(reportTemplateBackupPath(path)), "two");

    // A folder the file cannot be written in: refused with the reason, the file as it was.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tries whether the permissions really stop writing. For a superuser they do not, and the
    // checks below would then fail for no fault of the saving, so they are skipped.
    const bool blocked = !QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    if (blocked) {
        EXPECT_FALSE(saveReportTemplate(path, "four", &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readAll(path), "three");
        // The backup must also be as before. A save that first replaced the backup and then failed
        // would have lost "two".
        EXPECT_EQ(readAll(reportTemplateBackupPath(path)), "two");
    }
    // Write permission is given back so that the temporary folder can be removed at the end.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(TemplateFiles, AnUpdateKeepsAChangedUserCopyAsBackup)
{
    QTemporaryDir dir;
    const QString shippedPath = dir.filePath(QStringLiteral("paket/FATURA.FR3"));
    const QString installed = dir.filePath(QStringLiteral("FRF/FATURA.FR3"));
    writeAll(shippedPath, "new");
    QString note, error;

    // Nothing is installed yet, so this is a plain copy, and the folder FRF does not exist
    // beforehand.
    ASSERT_TRUE(installShippedTemplate(shippedPath, installed, &note, &error))
        << error.toStdString();
    EXPECT_EQ(readAll(installed), "new");
    EXPECT_TRUE(note.isEmpty());

    // Installing the same bytes again must be silent. A backup made here would take the place of a
    // real user copy kept by an earlier update.
    ASSERT_TRUE(installShippedTemplate(shippedPath, installed, &note, &error));
    EXPECT_TRUE(note.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(reportTemplateBackupPath(installed)));

    // Now the installed file differs from the shipped one, so it counts as the user's. It is moved
    // to the backup, and the note has to name that path so the user can find it.
    writeAll(installed, "user's own");
    ASSERT_TRUE(installShippedTemplate(shippedPath, installed, &note, &error));
    EXPECT_EQ(readAll(installed), "new");
    EXPECT_EQ(readAll(reportTemplateBackupPath(installed)), "user's own");
    EXPECT_TRUE(note.contains(reportTemplateBackupPath(installed))) << note.toStdString();

    // A missing source is an error, and it must be noticed before the installed template is
    // touched.
    EXPECT_FALSE(
        installShippedTemplate(dir.filePath(QStringLiteral("yok.fr3")), installed, &note, &error));
    EXPECT_EQ(readAll(installed), "new");
}

TEST(DesignCommand, OpensTheTemplateTheProgramPrintsWith)
{
    QTemporaryDir program;
    writeAll(program.filePath(QStringLiteral("FRF/Fat.frf")), "<report/>");
    // The name is matched without regard to case, and the path returned carries the spelling found
    // on disk: FAT.FRF gives Fat.frf.
    EXPECT_EQ(designerPathFor(program.path(), QStringLiteral("FAT.FRF")),
              program.filePath(QStringLiteral("FRF/Fat.frf")));
    // Once a .FR3 of the same base name exists it is preferred, even though the program asks for
    // the .FRF.
    writeAll(program.filePath(QStringLiteral("FRF/fat.FR3")), "<report/>");
    EXPECT_EQ(designerPathFor(program.path(), QStringLiteral("FAT.FRF")),
              program.filePath(QStringLiteral("FRF/fat.FR3")));
    // No such template yet: a new one is made under the name the program uses.
    EXPECT_EQ(designerPathFor(program.path(), QStringLiteral("Yeni.fr3")),
              program.filePath(QStringLiteral("FRF/Yeni.fr3")));
}

// Replaces the function the launcher calls to run its designer with one that only counts and notes
// the path. The hook is shared by all forms, so the previous one is put back after each test; the
// replacement refers to this fixture and must not outlive it.
class Launcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = TForm1::runDesigner();
        TForm1::runDesigner() = [this](ReportDesigner* d) {
            ++runs_;
            shownPath_ = d->document().path();
        };
    }
    void TearDown() override { TForm1::runDesigner() = previous_; }
    // Makes a list entry the current one without opening it. The assertion leaves only this
    // helper, so after a failure the test goes on with the earlier selection.
    void choose(TForm1& form, const QString& name)
    {
        const auto found = form.fileList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        form.fileList()->setCurrentItem(found.first());
    }

    std::function<void(ReportDesigner*)> previous_;
    // How often the designer was run. It tells a refused open from a repeated one, since the path
    // below keeps its last value when nothing is run.
    int runs_ = 0;
    QString shownPath_;
};

// Moving to another folder in the tree by keyboard lists that folder's templates.
TEST_F(Launcher, MovingInTheFolderTreeListsTheFolderReached)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("alt"));
    writeAll(dir.filePath(QStringLiteral("alt/Fatura.FRF")), "x");
    TForm1 form;
    form.setFolder(dir.path());
    // The folder itself holds only a subfolder, so the one entry listed later must come from the
    // move in the tree.
    EXPECT_EQ(form.fileList()->count(), 0);
    auto* model = static_cast<QFileSystemModel*>(form.folderTree()->model());
    const QModelIndex sub = model->index(dir.filePath(QStringLiteral("alt")));
    ASSERT_TRUE(sub.isValid());
    form.folderTree()->setCurrentIndex(sub); // what Down or Up does in the tree
    ASSERT_EQ(form.fileList()->count(), 1);
    EXPECT_EQ(form.fileList()->item(0)->text(), QStringLiteral("Fatura.FRF"));
}

TEST_F(Launcher, ListsTemplatesInAnyCaseAndOpensThePrintedOne)
{
    ScriptedMessageBox box;
    QTemporaryDir dir;
    // The same valid content goes under each of the names, so whether a file is listed depends on
    // its name alone.
    const QByteArray good = readAll(shipped(QStringLiteral("Makbuz.FRF")));
    for (const char* name : {"DepoHrk.FRF", "b.frf", "b.FR3", "not.txt", "c.frf.bak"})
        writeAll(dir.filePath(QString::fromUtf8(name)), good);
    writeAll(dir.filePath(QStringLiteral("Bozuk.Fr3")), "<report>");
    QDir(dir.path()).mkdir(QStringLiteral("bos"));

    TForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Razur Azedizuzuda"));
    // Room for folder names beside the file list.
    EXPECT_GE(form.width(), 600);
    EXPECT_GE(form.height(), 450);
    form.setFolder(dir.filePath(QStringLiteral("bos")));
    EXPECT_EQ(form.fileList()->count(), 0);
    form.setFolder(dir.path());
    QStringList listed;
    for (int i = 0; i < form.fileList()->count(); ++i)
        listed << form.fileList()->item(i)->text();
    // Sorted without regard to case, or "Bozuk" and "DepoHrk" would come before the small "b". The
    // names not.txt and c.frf.bak are left out, while the malformed Bozuk.Fr3 is listed: content
    // is not looked at until a file is opened.
    EXPECT_EQ(listed, (QStringList{"b.FR3", "b.frf", "Bozuk.Fr3", "DepoHrk.FRF"}));

    // Nothing chosen: the designer opens on the blank report it holds.
    form.FileListBox1DblClick();
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(shownPath_.isEmpty());

    choose(form, QStringLiteral("DepoHrk.FRF"));
    form.FileListBox1DblClick();
    EXPECT_EQ(shownPath_, dir.filePath(QStringLiteral("DepoHrk.FRF")));
    // The .frf of a document that also has a .fr3 opens the .fr3: that is what prints.
    choose(form, QStringLiteral("b.frf"));
    form.FileListBox1DblClick();
    EXPECT_EQ(shownPath_, dir.filePath(QStringLiteral("b.FR3")));
    EXPECT_EQ(runs_, 3);

    // A file that is not a template is told; the designer does not open and keeps its report.
    choose(form, QStringLiteral("Bozuk.Fr3"));
    form.FileListBox1DblClick();
    // The count stays at 3 from the blank report, DepoHrk and b.FR3, and the path is still that of
    // the last good template.
    EXPECT_EQ(runs_, 3);
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("Bozuk.Fr3")));
    EXPECT_EQ(form.designer()->document().path(), dir.filePath(QStringLiteral("b.FR3")));
}

TEST(DesignerProperties, ThePagesWordsShowInTurkishAndAreTypedBackInTurkish)
{
    ScriptedMessageBox box;
    ReportDesigner designer;
    designer.openNew();
    designer.selectItem({-1, -1});
    QTableWidget* table = designer.propertyTable();
    // Maps each attribute name to its table row, so the checks do not depend on the order of the
    // rows. The list beside it collects what the user can read, both labels and values.
    QMap<QString, int> rows;
    QStringList shown;
    for (int r = 0; r < table->rowCount(); ++r) {
        rows.insert(table->item(r, 0)->data(Qt::UserRole).toString(), r);
        shown << table->item(r, 0)->text() << table->item(r, 1)->text();
    }
    ASSERT_TRUE(rows.contains(QStringLiteral("orientation")));
    EXPECT_EQ(table->item(rows.value(QStringLiteral("page")), 0)->text(), QStringLiteral("Sayfa"));
    EXPECT_EQ(table->item(rows.value(QStringLiteral("orientation")), 1)->text(),
              QStringLiteral("Dikey"));
    EXPECT_EQ(table->item(rows.value(QStringLiteral("unit")), 1)->text(),
              QStringLiteral("Milimetre"));
    // Searches the joined text of both columns, so an English word left in any cell is found, even
    // as part of a longer text.
    for (const QString& english :
         {QStringLiteral("(page)"), QStringLiteral("portrait"), QStringLiteral("mm")})
        EXPECT_FALSE(shown.join(u'|').contains(english)) << english.toStdString();

    // Typed in small letters on purpose: the word is recognised in any case here, stored as
    // "landscape" and shown again as "Yatay".
    table->item(rows.value(QStringLiteral("orientation")), 1)->setText(QStringLiteral("yatay"));
    QCoreApplication::processEvents();
    EXPECT_EQ(designer.document().node({-1, -1})->attributeValue("orientation"),
              QStringLiteral("landscape"));
    EXPECT_EQ(designer.propertyTable()->item(rows.value(QStringLiteral("orientation")), 1)->text(),
              QStringLiteral("Yatay"));
}

} // namespace

// Started from anywhere (the desktop starts programs in "/"), the launcher shows the program
// folder, where the templates are.
TEST_F(Launcher, StartsInTheProgramFolder)
{
    QTemporaryDir program;
    // This setting and the current directory belong to the whole process. Both are needed only
    // while the form is constructed, and both are put back before the check, so a failure cannot
    // carry over into other tests.
    core::setProgramFolder(program.path());
    const QString started = QDir::currentPath();
    // With the root as current directory, a launcher that started in the current directory would
    // show the wrong folder and fail the check.
    QDir::setCurrent(QDir::rootPath());
    TForm1 form;
    QDir::setCurrent(started);
    core::setProgramFolder(QString());
    EXPECT_EQ(form.folder(), QDir::cleanPath(program.path()));
}

// Velunta's window with the keys alone: it opens in the drive list, its first input, and Enter
// moves on from every input to another (support/InputWalk).
TEST_F(Launcher, OpensInTheDriveListAndEnterMovesOnFromEveryInput)
{
    ScriptedMessageBox box;
    TForm1 form;
    form.show();
    form.activateWindow();
    // Keyboard focus is given only in an active window, so the walk cannot begin before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QStringList walked, leftOut;
    QSet<QWidget*> done;
    // Must come before the walk, because walking with Enter moves the focus away from the first
    // input.
    QStringList faults = inputwalk::firstInputFaults(&form);
    faults << inputwalk::enterWalkFaults(&form, box, &walked, &leftOut, &done);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // Guards against a walk that visited nothing and so found no faults. Inputs left out are
    // printed for the reader but do not fail the test.
    EXPECT_FALSE(walked.isEmpty());
    for (const QString& input : leftOut)
        std::printf("[ left out ] %s\n", qPrintable(input));
}

// The launcher by the keys alone: Enter in the folder tree goes on to the templates of the
// folder reached; Enter on a template opens it as a double-click does, and so does Space.
TEST_F(Launcher, EnterOrSpaceOnATemplateOpensItAndEnterInTheTreeGoesOnToTheTemplates)
{
    ScriptedMessageBox box;
    QTemporaryDir dir;
    // A valid template under another name: the launcher goes by the file's name, and the path
    // noted later must show that name.
    writeAll(dir.filePath(QStringLiteral("DepoHrk.FRF")),
             readAll(shipped(QStringLiteral("Makbuz.FRF"))));
    TForm1 form;
    form.setFolder(dir.path());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The cast relies on the tree being built on a QFileSystemModel; another model there would
    // make it undefined.
    auto* model = static_cast<QFileSystemModel*>(form.folderTree()->model());
    form.folderTree()->setFocus(Qt::TabFocusReason);
    form.folderTree()->setCurrentIndex(model->index(dir.path()));
    QTest::keyClick(form.folderTree(), Qt::Key_Return);
    // Enter has to hand the focus to the list, and the folder reached must already be listed
    // there.
    EXPECT_EQ(QApplication::focusWidget(), form.fileList()) << "Enter stayed in the folder tree";
    ASSERT_EQ(form.fileList()->count(), 1);
    form.fileList()->setFocus(Qt::TabFocusReason);
    form.fileList()->setCurrentRow(0);
    QTest::keyClick(form.fileList(), Qt::Key_Return);
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(shownPath_, dir.filePath(QStringLiteral("DepoHrk.FRF")));
    // The second run shows that Space works by itself. The path would be the same as after Enter,
    // so the count is what proves it.
    QTest::keyClick(form.fileList(), Qt::Key_Space);
    EXPECT_EQ(runs_, 2);
}
