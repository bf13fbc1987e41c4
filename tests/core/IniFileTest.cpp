/*
 * Checks an ini store that is filled from bytes, from a file or by writing keys, and is turned
 * back into bytes or saved. Section and key names match without regard to case, Turkish letters
 * included, and the first of several equal names is the one read and written. The bytes are code
 * page 1254 unless a UTF-8 mark leads them. Values are tidied on reading unless the verbatim mode
 * is asked for. Tests that touch the disk work in a temporary directory of their own.
 */
#include "core/IniFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniFile, WritesSectionsAndKeysInOrderInCodePage1254)
{
    core::IniFile ini;
    ini.writeString(QStringLiteral("Çek Listesi"), QStringLiteral("FormAdı"),
                    QStringLiteral("CekSecFrm"));
    ini.writeInteger(QStringLiteral("Çek Listesi"), QStringLiteral("BasTarih"), -1);
    ini.writeString(QStringLiteral("Kasa Raporları"), QStringLiteral("FormAdı"),
                    QStringLiteral("KasaRapFrm"));
    // Differs only in case from the entry written as -1, so it replaces that value in place: the
    // output keeps the first spelling and position and shows BasTarih=3.
    ini.writeInteger(QStringLiteral("çek listesi"), QStringLiteral("basTarih"), 3);

    // The literal is split after \xC7 because a hex escape takes in every hex digit that follows,
    // and the "e" of "ek" is one. A blank line stands between sections but not after the last.
    const QByteArray expected("[\xC7"
                              "ek Listesi]\r\n"
                              "FormAd\xFD=CekSecFrm\r\n"
                              "BasTarih=3\r\n"
                              "\r\n"
                              "[Kasa Raporlar\xFD]\r\n"
                              "FormAd\xFD=KasaRapFrm\r\n");
    EXPECT_EQ(ini.toBytes(), expected);
}

TEST(IniFile, ReadsAsTheProfileFunctionsDo)
{
    // Each line tries one reading rule: a comment, a key before any section, spaces around name
    // and value, a value that is no number, a quoted number, a line without "=", and a section
    // name that comes again in other case.
    const QByteArray bytes("; a comment\n"
                           "stray=before any section\n"
                           "[Dekont Listesi ( Bor\xE7, Alacak )]\n"
                           "  FormAd\xFD =  DekontListFrm  \r\n"
                           "BasTarih=abc\n"
                           "SonTarih=\"4\"\n"
                           "no equals sign\n"
                           "[Second]\n"
                           "Key=1\n"
                           "[dekont listesi ( bor\xE7, alacak )]\n"
                           "FormAd\xFD=Shadowed\n");
    const core::IniFile ini = core::IniFile::fromBytes(bytes);
    const QString dekont = QStringLiteral("Dekont Listesi ( Borç, Alacak )");
    // The repeated section is still listed under its own spelling, although reads by that name
    // reach the first one: FormAdı gives DekontListFrm, not Shadowed.
    EXPECT_EQ(ini.sections(), QStringList({dekont, QStringLiteral("Second"),
                                           QStringLiteral("dekont listesi ( borç, alacak )")}));
    EXPECT_EQ(ini.readString(dekont, QStringLiteral("formadı"), QStringLiteral("Yok")),
              QStringLiteral("DekontListFrm"));
    // "abc" is no number, so the caller's default 7 comes back, while the quoted "4" below loses
    // its quotes and reads as 4.
    EXPECT_EQ(ini.readInteger(dekont, QStringLiteral("BasTarih"), 7), 7);
    EXPECT_EQ(ini.readInteger(dekont, QStringLiteral("SonTarih"), 0), 4);
    EXPECT_EQ(ini.readInteger(dekont, QStringLiteral("BTXAy"), 0), 0);
    EXPECT_EQ(ini.readString(QStringLiteral("Missing"), QStringLiteral("Key"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(ini.hasSection(QString()));
}

TEST(IniFile, SaveAndLoadRoundTripAndEraseSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Test.INI"));
    core::IniFile missing;
    // Loading a file that does not exist returns false and leaves the store empty and usable.
    EXPECT_FALSE(missing.load(path));
    EXPECT_TRUE(missing.sections().isEmpty());

    core::IniFile ini;
    ini.writeString(QStringLiteral("Üretim"), QStringLiteral("Şube"), QStringLiteral("İzmir"));
    ini.writeInteger(QStringLiteral("Other"), QStringLiteral("N"), 12);
    ASSERT_TRUE(ini.save(path));

    core::IniFile loaded;
    ASSERT_TRUE(loaded.load(path));
    // Comparing whole outputs also covers the order and spelling of names, which reading single
    // keys would miss.
    EXPECT_EQ(loaded.toBytes(), ini.toBytes());
    EXPECT_EQ(loaded.readString(QStringLiteral("üretim"), QStringLiteral("şube"), QString()),
              QStringLiteral("İzmir"));

    loaded.eraseSection(QStringLiteral("üretim"));
    EXPECT_EQ(loaded.sections(), QStringList{QStringLiteral("Other")});
}

TEST(IniFile, TheFirstOfTwoSectionsOrKeysOfOneNameIsReadAndWritten)
{
    core::IniFile ini = core::IniFile::fromBytes("[A]\nk=1\nK=2\n[a]\nk=3\nx=4\n[B]\nk=5\n");
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("K"), QString()),
              QStringLiteral("1"));
    // The shadowed section's own keys are not reached through the first one.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("-")),
              QStringLiteral("-"));
    // Changes k=1, the first of the two equal keys, so the next read gives 9 and not a value from
    // the second key or section.
    ini.writeString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("9"));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QString()),
              QStringLiteral("9"));
    // If only the first section went, [a] with k=3 would come into view and the erased name would
    // read as present again.
    ini.eraseSection(QStringLiteral("A")); // both sections of the name go
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(ini.readString(QStringLiteral("b"), QStringLiteral("k"), QString()),
              QStringLiteral("5"));
    // The name is free again, so the section is made anew at the end, after B, and not at its old
    // place.
    ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("6"));
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("K"), QString()),
              QStringLiteral("6"));
}

TEST(IniFile, VerbatimValuesKeepSpacesAndQuotesAndAByteOrderMarkMeansUtf8)
{
    const QByteArray bytes = "\xEF\xBB\xBF[S]\r\nSifre= \"a=b\" \r\nAd=  \xC5\x9Eule \n";
    // Verbatim keeps everything between the first "=" and the line end; the line end itself, CR LF
    // or LF, is not part of the value.
    const core::IniFile verbatim = core::IniFile::fromBytes(bytes, core::IniFile::Values::Verbatim);
    EXPECT_TRUE(verbatim.isUtf8());
    EXPECT_EQ(verbatim.readString(QStringLiteral("S"), QStringLiteral("Sifre"), QString()),
              QStringLiteral(" \"a=b\" "));
    EXPECT_EQ(verbatim.readString(QStringLiteral("S"), QStringLiteral("Ad"), QString()),
              QStringLiteral("  Şule "));
    // The same bytes read the default way lose the outer spaces first and then the quotes; the "="
    // inside the value stays.
    const core::IniFile profile = core::IniFile::fromBytes(bytes);
    EXPECT_EQ(profile.readString(QStringLiteral("S"), QStringLiteral("Sifre"), QString()),
              QStringLiteral("a=b"));
    // Written back the way it was read.
    EXPECT_TRUE(verbatim.toBytes().startsWith("\xEF\xBB\xBF[S]\r\n"));
    EXPECT_EQ(core::IniFile::fromBytes(verbatim.toBytes(), core::IniFile::Values::Verbatim)
                  .readString(QStringLiteral("S"), QStringLiteral("Ad"), QString()),
              QStringLiteral("  Şule "));
}

// A write cut short (a full disk) must not put a cut file in the old one's place.
TEST(IniFile, FailedSaveLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.INI"));
    core::IniFile small;
    small.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
    ASSERT_TRUE(small.save(path));
    const QByteArray old = small.toBytes();

    core::IniFile large;
    // Fifty sections come to far more than the 64 bytes allowed below, so the write is sure to be
    // cut short.
    for (int i = 0; i < 50; ++i)
        large.writeInteger(QStringLiteral("Bölüm %1").arg(i), QStringLiteral("Değer"), i);
    for (const bool ownerOnly : {false, true}) {
        // Starts as true so that the check below can pass only if the save itself reports failure.
        bool saved = true;
        QString error;
        {
            // The limit lives only inside these braces, so the checks that follow and the last
            // save run without it.
            FileSizeLimit limit(64);
            saved = ownerOnly ? large.saveOwnerOnly(path) : large.save(path, &error);
        }
        EXPECT_FALSE(saved) << ownerOnly;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << ownerOnly;
        // The directory must list X.INI alone: a partial file left beside it under a visible name
        // would be a second entry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("X.INI")});
    }
    // The same store and path succeed once the limit is gone, so it was the limit that made the
    // saves fail.
    EXPECT_TRUE(large.save(path));
}
