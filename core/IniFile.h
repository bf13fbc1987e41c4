#pragma once
// An INI file in code page 1254, read and written as the Windows profile functions do:
// sections and keys keep their file order, names compare without regard to case, the
// first of two sections or keys of the same name is the one read.
#include <QList>
#include <QString>
#include <QStringList>

class IniFile
{
public:
    // False when the file does not exist or cannot be read; the content is then empty.
    bool load(const QString& path);
    // Writes the whole content over the file. False when it cannot be written.
    bool save(const QString& path) const;
    // As save, for a file with secrets: readable and writable by its owner only, from
    // before the first byte is written (also when the file existed with wider rights).
    bool saveOwnerOnly(const QString& path) const;

    static IniFile fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    QStringList sections() const;
    bool hasSection(const QString& section) const;
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // A missing key or a value that is not a whole number gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Sets the value, adding the key at the end of its section and the section at the end
    // of the file when they are new.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void eraseSection(const QString& section);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    const Section* findSection(const QString& name) const;
    const Entry* findEntry(const QString& section, const QString& key) const;

    QList<Section> m_sections;
};
