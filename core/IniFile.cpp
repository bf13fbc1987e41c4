/*
 * Parses an INI file into an ordered list of sections with ordered entries, and writes that list
 * back as text. Next to each list stands a hash from folded name to the position of the first item
 * of that name, and lookups and writes go through it. Both have to change together, which is why
 * items are added through addSection and addEntry and why erasing rebuilds the section index. Only
 * section headers and "key=value" lines are held, so comments are not written back. The encoding
 * found on reading is the one used for writing.
 */
#include "core/IniFile.h"

#include "db/Cp1254.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Tested on reading and put in front on writing, so a UTF-8 file is recognised again the next
// time.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// Names compare as QString::compare with Qt::CaseInsensitive does: by their folded case.
QString indexName(const QString& name)
{
    return name.toCaseFolded();
}

// A value written in quotes is read without them.
QString unquoted(const QString& value)
{
    // The size test keeps a lone quote from counting as both opening and closing one. Only one
    // pair is taken off, and quotes that do not match stay in the value.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

namespace core {

// The object is emptied before the file is opened, so a failed load also drops what was held
// before, including an encoding set with setUtf8.
bool IniFile::load(const QString& path, Values values)
{
    *this = IniFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *this = fromBytes(file.readAll(), values);
    return true;
}

bool IniFile::save(const QString& path, QString* error) const
{
    // Unbuffered: a buffered write reports every byte as written and its flush at commit
    // takes a short write for success, which would put a cut file in place of the old one.
    QSaveFile file(path);
    const QByteArray content = toBytes();
    // Each step runs only if the one before it succeeded. Without commit, QSaveFile throws its
    // temporary file away and the old file stays.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool IniFile::saveOwnerOnly(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // The new file takes the place of the old one by a rename, so its own rights are the ones
    // that stay.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        // Nothing has been written yet; cancelling makes sure that a file with wider rights never
        // takes the old one's place.
        file.cancelWriting();
        return false;
    }
    const QByteArray content = toBytes();
    // A short write skips commit, so the old file is kept.
    return file.write(content) == content.size() && file.commit();
}

IniFile IniFile::fromBytes(const QByteArray& bytes, Values values)
{
    IniFile ini;
    ini.m_utf8 = bytes.startsWith(kUtf8Mark);
    // Points into m_sections, which may move its items when it grows. That does no harm here
    // because every addSection call sets the pointer anew.
    Section* current = nullptr;
    // Line by line over the bytes themselves: a copy of every line would cost more than the
    // parsing does.
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype start = ini.m_utf8 ? kUtf8Mark.size() : 0; start < size;) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = size;
        qsizetype length = end - start;
        if (length > 0 && data[start + length - 1] == '\r')
            --length;
        // Lines can be cut before decoding because a line feed byte is never part of a longer
        // character in either encoding.
        const QString text = ini.m_utf8 ? QString::fromUtf8(data + start, length)
                                        : cp1254::decode(data + start, length);
        // Moved on before the tests below, since each continue relies on start being at the next
        // line already.
        start = end + 1;
        const QString line = text.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // The last "]" closes the name, so "[a]b]" is the section "a]b". Without any "]" the
            // rest of the line is the name.
            const qsizetype close = line.lastIndexOf(u']');
            current = &ini.addSection(line.mid(1, close > 0 ? close - 1 : -1).trimmed());
            continue;
        }
        // Searched in the untrimmed text, because a verbatim value needs its spaces. The first "="
        // separates: "a=b=c" is the key a with the value "b=c".
        const qsizetype equals = text.indexOf(u'=');
        // Lines before the first section and lines without "=" hold no value.
        if (!current || equals < 0)
            continue;
        // For k = "x " the profile reading trims first and unquotes after, so the space inside the
        // quotes stays. The verbatim reading keeps the quotes and the space before them as well.
        const QString value = values == Values::Verbatim ? text.mid(equals + 1)
                                                         : unquoted(text.mid(equals + 1).trimmed());
        addEntry(*current, text.left(equals).trimmed(), value);
    }
    return ini;
}

// Every line ends with CR LF and a blank line separates sections, whatever the file that was read
// looked like.
QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Section& section : m_sections) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.entries)
            text += entry.key + u'=' + entry.value + QStringLiteral("\r\n");
    }
    return m_utf8 ? kUtf8Mark + text.toUtf8() : cp1254::encode(text);
}

// Lists repeated sections too, so a name can appear more than once.
QStringList IniFile::sections() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

// The default stands in only for a missing key; a key with nothing after its "=" gives an empty
// text.
QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = readString(section, key, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

// Changes the first section and key of that name, the ones readString finds. An existing key keeps
// its place and its spelling; only the value changes.
void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const auto found = m_sectionIndex.constFind(indexName(section));
    Section& target = found != m_sectionIndex.constEnd() ? m_sections[*found] : addSection(section);
    const auto entry = target.keyIndex.constFind(indexName(key));
    if (entry != target.keyIndex.constEnd())
        target.entries[*entry].value = value;
    else
        addEntry(target, key, value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

// Removes every section of that name. If only the first went, a later one of the same name would
// become the one that is read. The positions behind it shift, hence the rebuild.
void IniFile::eraseSection(const QString& section)
{
    const QString name = indexName(section);
    m_sections.removeIf([&](const Section& s) { return indexName(s.name) == name; });
    rebuildIndex();
}

// The returned reference is good only until the next section is added.
IniFile::Section& IniFile::addSection(const QString& name)
{
    // A later section of the same name is kept in the file but never read.
    const QString folded = indexName(name);
    // The size before the append is the position the new section will get, so the index must be
    // set first.
    if (!m_sectionIndex.contains(folded))
        m_sectionIndex.insert(folded, m_sections.size());
    m_sections.append(Section{name, {}, {}});
    return m_sections.last();
}

void IniFile::addEntry(Section& section, const QString& key, const QString& value)
{
    const QString folded = indexName(key);
    if (!section.keyIndex.contains(folded))
        section.keyIndex.insert(folded, section.entries.size());
    section.entries.append(Entry{key, value});
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const auto found = m_sectionIndex.constFind(indexName(name));
    return found != m_sectionIndex.constEnd() ? &m_sections[*found] : nullptr;
}

// Looks only in the first section of that name; a key that stands only in a repeated section is
// not found.
const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto found = s->keyIndex.constFind(indexName(key));
    return found != s->keyIndex.constEnd() ? &s->entries[*found] : nullptr;
}

// Only section positions need this. Each section carries its own key index with it when it moves.
void IniFile::rebuildIndex()
{
    m_sectionIndex.clear();
    for (int i = 0; i < m_sections.size(); ++i)
        if (!m_sectionIndex.contains(indexName(m_sections[i].name)))
            m_sectionIndex.insert(indexName(m_sections[i].name), i);
}

} // namespace core
