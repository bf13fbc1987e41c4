// The import windows read their file, refuse a file with lines in error and run their writes
// through the same pieces, so each says its outcome the same way.
#include "core/ImportText.h"
#include "core/ui/ImportFileBox.h"
#include "db/DbError.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(ImportMessages, AFileThatCannotBeReadIsTold)
{
    ScriptedMessageBox box;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes;
    // The folder is new and empty, so this name cannot exist in it and the read has to fail.
    EXPECT_FALSE(readImportFileOrTell(dir.filePath(QStringLiteral("YOK.CSV")), bytes));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("DOSYA OKUNAMADI : ")));
    // Something must follow the prefix; its wording is left open, so the test does not depend on
    // it.
    EXPECT_GT(box.last().Msg.size(), QStringLiteral("DOSYA OKUNAMADI : ").size());
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));

    // Forgets the first box, so the empty check at the end speaks only of the readable file.
    box.clear();
    QFile file(dir.filePath(QStringLiteral("VAR.CSV")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A;B\r\n");
    file.close();
    EXPECT_TRUE(readImportFileOrTell(file.fileName(), bytes));
    // The file was written without text mode, so CR LF is on disk as given and must come back byte
    // for byte.
    EXPECT_EQ(bytes, QByteArray("A;B\r\n"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST(ImportMessages, RefusedLinesAreToldWithTheirNumbers)
{
    ScriptedMessageBox box;
    const QVector<core::ImportLineError> errors{{3, QStringLiteral("ünvan boş")},
                                                {7, QStringLiteral("tutar okunamıyor")}};
    showRefusedImportLines(errors);
    ASSERT_EQ(box.calls().size(), 1);
    // The expected text comes from the same core function, so this fixes the heading and what
    // follows it, not the wording of the single lines.
    EXPECT_EQ(box.last().Msg, QStringLiteral("DOSYADA HATALI SATIRLAR VAR, VERİLER ALINMADI :\r") +
                                  core::importErrorsText(errors));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
}

TEST(ImportMessages, AStepTellsARefusedLineOrADatabaseErrorAfterItsPrefix)
{
    const QString failed = QStringLiteral("CARİ OLUŞTURMADA HATA :");
    struct Case
    {
        const char* name;
        std::function<void()> work;
        bool ok;
        // The whole expected message, prefix included; it is not compared when ok is true.
        QString text;
    };
    const Case cases[] = {
        {"done", [] {}, true, QString()},
        {"refused line", [] { throw core::ImportError(4, QStringLiteral("kod boş")); }, false,
         failed + core::importErrorText({4, QStringLiteral("kod boş")})},
        {"database error", [] { throw db::DbError(QStringLiteral("lock conflict")); }, false,
         failed + QStringLiteral("lock conflict")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBox box;
        // What the work throws must not leave runImportStep: both kinds of exception end as false
        // and one box.
        EXPECT_EQ(runImportStep(failed, c.work), c.ok);
        if (c.ok) {
            EXPECT_TRUE(box.calls().isEmpty());
            continue;
        }
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.last().Msg, c.text);
        EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    }
}
