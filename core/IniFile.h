#pragma once
// An INI file in code page 1254 (or UTF-8 when it starts with a byte-order mark), read and
// written as the Windows profile functions do: sections and keys keep their file order,
// names compare without regard to case, the first of two sections or keys of the same name
// is the one read. Sections and keys are found through an index, so a file of a few hundred
// thousand sections loads and reads in linear time.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

class IniFile
{
public:
    // How values are read. Profile: trimmed, and a value in quotes without them.
    // Verbatim: everything after the first "=" up to the line end, as stored (secrets).
    enum class Values { Profile, Verbatim };

    // False when the file does not exist or cannot be read; the content is then empty.
    bool load(const QString& path, Values values = Values::Profile);
    // Writes the whole content to a new file that then takes the old one's place, so a write
    // that fails (a full disk, a read-only folder) leaves the old file as it was. False, with
    // the reason in *error when given, when it cannot be written.
    bool save(const QString& path, QString* error = nullptr) const;
    // As save, for a file with secrets: readable and writable by its owner only, from
    // before the first byte is written (also when the file existed with wider rights).
    bool saveOwnerOnly(const QString& path) const;

    static IniFile fromBytes(const QByteArray& bytes, Values values = Values::Profile);
    // In the file's own encoding: code page 1254, or UTF-8 with its byte-order mark for a
    // file read that way or set so with setUtf8.
    QByteArray toBytes() const;
    void setUtf8(bool utf8) { m_utf8 = utf8; }
    bool isUtf8() const { return m_utf8; }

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
        QHash<QString, qsizetype> keyIndex; // folded key -> first entry of that name
    };

    Section& addSection(const QString& name);
    static void addEntry(Section& section, const QString& key, const QString& value);
    const Section* findSection(const QString& name) const;
    const Entry* findEntry(const QString& section, const QString& key) const;
    void rebuildIndex();

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section of that name
    bool m_utf8 = false;
};

} // namespace core
