#include "platform/ui/ApplicationSetup.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The test program started through the programs' own set-up (TestMain).
TEST(ApplicationSetup, TurkishLocaleIsTheDefault)
{
    const QLocale locale;
    EXPECT_EQ(locale.language(), QLocale::Turkish);
    EXPECT_EQ(locale.decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(locale.groupSeparator(), QStringLiteral("."));
    EXPECT_EQ(locale.monthName(12), QStringLiteral("Aralık"));
    EXPECT_EQ(locale.dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));
}

TEST(ApplicationSetup, QtsOwnTextsAreTurkish)
{
    // The standard buttons and the edit context menu come from Qt's own translation.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
    // The file dialog's kinds of entry, which Qt's translation lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
              QStringLiteral("Klasör"));
    QLineEdit edit;
    edit.setText(QStringLiteral("metin"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("&Undo"))) << texts.join(u',').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("&Copy"))) << texts.join(u',').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Select All"))) << texts.join(u',').toStdString();
}

TEST(ApplicationSetup, WithoutTheSetUpQtSpeaksEnglish)
{
    // Take the installed translators away for a moment: the texts fall back to English,
    // so the test above sees the set-up's work and not a default.
    QList<QTranslator*> installed =
        QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(installed.isEmpty());
    for (QTranslator* t : installed)
        QCoreApplication::removeTranslator(t);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    for (QTranslator* t : installed)
        QCoreApplication::installTranslator(t);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
}

} // namespace
