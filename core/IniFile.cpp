#include "core/IniFile.h"

#include "db/Cp1254.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value written in quotes is read without them.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

bool IniFile::load(const QString& path)
{
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *this = fromBytes(file.readAll());
    return true;
}

bool IniFile::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toBytes());
    return file.commit();
}

bool IniFile::saveOwnerOnly(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The new file takes the place of the old one by a rename, so its own rights are the ones
    // that stay.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray content = toBytes();
    return file.write(content) == content.size() && file.commit();
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    Section* current = nullptr;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = cp1254::decode(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const int end = line.lastIndexOf(u']');
            const QString name = line.mid(1, end > 0 ? end - 1 : -1).trimmed();
            ini.m_sections.append(Section{name, {}});
            current = &ini.m_sections.last();
            continue;
        }
        const int equals = line.indexOf(u'=');
        // Lines before the first section and lines without "=" hold no value.
        if (!current || equals < 0)
            continue;
        current->entries.append(
            Entry{line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return ini;
}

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
    return cp1254::encode(text);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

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

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    auto sectionIt = std::find_if(m_sections.begin(), m_sections.end(),
                                  [&](const Section& s) { return sameName(s.name, section); });
    if (sectionIt == m_sections.end())
        sectionIt = m_sections.insert(m_sections.end(), Section{section, {}});
    for (Entry& entry : sectionIt->entries) {
        if (sameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    sectionIt->entries.append(Entry{key, value});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString& section)
{
    m_sections.removeIf([&](const Section& s) { return sameName(s.name, section); });
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry& entry : s->entries)
        if (sameName(entry.key, key))
            return &entry;
    return nullptr;
}
