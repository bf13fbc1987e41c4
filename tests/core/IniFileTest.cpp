#include "core/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniFile, WritesSectionsAndKeysInOrderInCodePage1254)
{
    IniFile ini;
    ini.writeString(QStringLiteral("Çek Listesi"), QStringLiteral("FormAdı"),
                    QStringLiteral("CekSecFrm"));
    ini.writeInteger(QStringLiteral("Çek Listesi"), QStringLiteral("BasTarih"), -1);
    ini.writeString(QStringLiteral("Kasa Raporları"), QStringLiteral("FormAdı"),
                    QStringLiteral("KasaRapFrm"));
    ini.writeInteger(QStringLiteral("çek listesi"), QStringLiteral("basTarih"), 3);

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
    const IniFile ini = IniFile::fromBytes(bytes);
    const QString dekont = QStringLiteral("Dekont Listesi ( Borç, Alacak )");
    EXPECT_EQ(ini.sections(), QStringList({dekont, QStringLiteral("Second"),
                                           QStringLiteral("dekont listesi ( borç, alacak )")}));
    EXPECT_EQ(ini.readString(dekont, QStringLiteral("formadı"), QStringLiteral("Yok")),
              QStringLiteral("DekontListFrm"));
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
    IniFile missing;
    EXPECT_FALSE(missing.load(path));
    EXPECT_TRUE(missing.sections().isEmpty());

    IniFile ini;
    ini.writeString(QStringLiteral("Üretim"), QStringLiteral("Şube"), QStringLiteral("İzmir"));
    ini.writeInteger(QStringLiteral("Other"), QStringLiteral("N"), 12);
    ASSERT_TRUE(ini.save(path));

    IniFile loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.toBytes(), ini.toBytes());
    EXPECT_EQ(loaded.readString(QStringLiteral("üretim"), QStringLiteral("şube"), QString()),
              QStringLiteral("İzmir"));

    loaded.eraseSection(QStringLiteral("üretim"));
    EXPECT_EQ(loaded.sections(), QStringList{QStringLiteral("Other")});
}
