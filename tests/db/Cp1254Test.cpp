/*
 * Checks the Windows code page 1254 converter both ways: a table pins letters to their bytes, and
 * a sweep over the byte values shows that decoding loses nothing.
 */
#include "db/Cp1254.h"

#include <gtest/gtest.h>

TEST(Cp1254, TurkishLettersHaveTheirCodePageBytes)
{
    struct Case
    {
        QString letter;
        unsigned char byte;
    };
    const Case cases[] = {
        {QStringLiteral("ç"), 0xE7}, {QStringLiteral("Ç"), 0xC7}, {QStringLiteral("ğ"), 0xF0},
        {QStringLiteral("Ğ"), 0xD0}, {QStringLiteral("ı"), 0xFD}, {QStringLiteral("I"), 0x49},
        {QStringLiteral("i"), 0x69}, {QStringLiteral("İ"), 0xDD}, {QStringLiteral("ö"), 0xF6},
        {QStringLiteral("Ö"), 0xD6}, {QStringLiteral("ş"), 0xFE}, {QStringLiteral("Ş"), 0xDE},
        {QStringLiteral("ü"), 0xFC}, {QStringLiteral("Ü"), 0xDC}, {QStringLiteral("€"), 0x80},
    };
    for (const Case& c : cases) {
        const QByteArray encoded = cp1254::encode(c.letter);
        // Stops here on any other length, since the next line reads byte 0.
        ASSERT_EQ(encoded.size(), 1);
        EXPECT_EQ(static_cast<unsigned char>(encoded[0]), c.byte) << c.letter.toStdString();
        EXPECT_EQ(cp1254::decode(encoded), c.letter);
    }
}

TEST(Cp1254, EveryByteRoundTripsAndForeignCharactersBecomeQuestionMarks)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Holds only if each byte, even one the code page leaves undefined, decodes to a character of
    // its own.
    EXPECT_EQ(cp1254::encode(cp1254::decode(all)), all);
    EXPECT_EQ(cp1254::encode(QStringLiteral("aЖb")), QByteArray("a?b"));
}
