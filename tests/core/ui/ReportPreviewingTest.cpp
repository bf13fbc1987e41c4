// The one preview path of the print commands, for a template filled with data: it is previewed
// over the window with the window's caption; a missing template (in the clerk's words, with the
// path the finder looked at) and a database error while filling are told under "Dikkat", a
// refusal under its own caption, and nothing is previewed.
#include "core/ui/ReportPreviewing.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "db/DbError.h"
#include "platform/ui/report/Report.h"
#include "platform/ui/report/ReportRenderer.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kReceipt = QStringLiteral("Makbuz.FRF");

// Replaces the preview step with a recorder, so a test can see what would have been previewed
// without opening a window. Messages land in the scripted box. An empty shown list together with
// one recorded call is the sign of a failed preview.
class FilledTemplatePreview : public ::testing::Test
{
protected:
    struct Shown
    {
        QWidget* parent;
        QString caption;
    };

    void SetUp() override
    {
        // Points the program at the built folder, where the template finder can locate kReceipt.
        core::setProgramFolder(builtProgramDir());
        ReportPrompts prompts;
        // Captures this, so it must not stay installed after the fixture is gone; TearDown puts
        // the earlier prompts back.
        prompts.preview = [this](const ReportPages&, QWidget* parent, const QString& caption) {
            shown.append({parent, caption});
        };
        previous = setReportPrompts(prompts);
    }
    void TearDown() override
    {
        setReportPrompts(previous);
        core::setProgramFolder(QString());
    }

    ScriptedMessageBox box;
    ReportPrompts previous;
    QList<Shown> shown;
    QWidget owner;
};

TEST_F(FilledTemplatePreview, TheFilledTemplateIsPreviewedOverTheWindowWithItsCaption)
{
    // Set inside the fill callback, which tells a test whether the template was found and filling
    // began.
    bool filled = false;
    previewFilledTemplate(&owner, QStringLiteral("Tahsilat Makbuzu"), kReceipt,
                          [&](Report& report) {
                              filled = true;
                              report.data().setVariable(QStringLiteral("sonbakiye"), 0);
                          });
    EXPECT_TRUE(filled);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].parent, &owner);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Tahsilat Makbuzu"));
    EXPECT_TRUE(box.calls().isEmpty());
    // No override cursor may be left behind, or the wait cursor would stay on after the preview.
    // The failing paths below are held to the same rule.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FilledTemplatePreview, AMissingTemplateIsToldInTheClerksWordsAndNothingIsFilled)
{
    bool filled = false;
    EXPECT_FALSE(previewFilledTemplate(&owner, QString(), QStringLiteral("Yok.FRF"),
                                       [&](Report&) { filled = true; }));
    // The template is looked for before the callback runs, so a missing one costs no filling work.
    EXPECT_FALSE(filled);
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, QStringLiteral("RAPOR DOSYASI BULUNAMADI : .\\FRF\\Yok.FRF"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FilledTemplatePreview, ATemplateFolderSpelledInTheNameFindsNoTemplate)
{
    // The folder is the finder's to add; a name that carries one is not a template's name.
    QString error;
    Report report;
    // The plain name builds first, which proves that the template is there and that the failure
    // below comes from the folder in the name.
    ASSERT_TRUE(buildFilledTemplate(
        report, kReceipt, [](Report&) {}, &error));
    EXPECT_FALSE(buildFilledTemplate(
        report, QStringLiteral(".\\FRF\\Makbuz.FRF"), [](Report&) {}, &error));
    // The finder puts its own ".\FRF\" in front of whatever name it gets, so the folder appears
    // twice in the path that is reported.
    EXPECT_EQ(error, QStringLiteral("RAPOR DOSYASI BULUNAMADI : .\\FRF\\.\\FRF\\Makbuz.FRF"));
}

TEST_F(FilledTemplatePreview, ARefusalWhileFillingIsToldUnderItsOwnCaption)
{
    // A refusal carries its own caption, here "UYARI", and this must win over the usual "Dikkat".
    // The exception is caught inside previewFilledTemplate, which reports it and returns false.
    EXPECT_FALSE(previewFilledTemplate(&owner, QString(), kReceipt, [](Report&) {
        throw core::RefusalError(QStringLiteral("MAKBUZ TUTARI EKSİ OLAMAZ"),
                                 QStringLiteral("UYARI"));
    }));
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, QStringLiteral("MAKBUZ TUTARI EKSİ OLAMAZ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("UYARI"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FilledTemplatePreview, ADatabaseErrorWhileFillingIsToldAndNothingIsPreviewed)
{
    previewFilledTemplate(&owner, QString(), kReceipt,
                          [](Report&) { throw db::DbError(QStringLiteral("bağlantı koptu")); });
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(box.calls().size(), 1);
    // The database's own text is kept and gets "Hata :" in front.
    EXPECT_EQ(box.last().Msg, QStringLiteral("Hata :bağlantı koptu"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FilledTemplatePreview, WhatAFillTellsIsShownWithTheNormalCursorBeforeThePreview)
{
    // One entry for each message, noting the state at the moment it was told; after the call it
    // would be too late to see the cursor or the order of events.
    struct Told
    {
        QString text;
        bool waitCursor;
        int previewsBefore;
    };
    QList<Told> told;
    // Takes the place of the fixture's scripted box, because that one does not note the cursor.
    // The handler refers to locals of this test, so the earlier one is put back as soon as the
    // call returns.
    const core::MsgBoxHandler previous = core::setMsgBoxHandler([&](const core::MsgBoxRequest& r) {
        told.append({r.Msg, QApplication::overrideCursor() != nullptr, int(shown.size())});
        return core::mrOk;
    });
    const bool previewed = previewFilledTemplate(&owner, QString(), kReceipt, [](Report&) {
        // Speaks from inside the fill, when the wait cursor would normally be on. It has to be
        // lifted for the message, and the preview still follows because telling something does not
        // stop the build.
        tellWhileBuilding(
            {core::Refusal{QStringLiteral("KUR BULUNAMADI"), QStringLiteral("Dikkat")}});
    });
    core::setMsgBoxHandler(previous);
    EXPECT_TRUE(previewed);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("KUR BULUNAMADI"));
    EXPECT_FALSE(told[0].waitCursor);
    // No preview had been recorded when the message came, and one has been by the end, which fixes
    // the order.
    EXPECT_EQ(told[0].previewsBefore, 0);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
