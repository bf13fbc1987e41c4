/*
 * Turns the connection settings into a fixed-size byte record and back, and moves them between the
 * settings file and the session. encode() and decode() share one table of offsets and widths, so
 * both directions agree on the layout. ReadLinkCfg() goes through readFile() and decode() and
 * leaves the session with either the stored record or a fresh one. SaveLinkCfg() cuts the texts,
 * checks their characters, writes the file and only then updates the session, so the two hold the
 * same values after a successful save.
 */
#include "core/LinkCfg.h"

#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/Cp1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using core::LinkCfgRecord;
using core::programPath;

namespace linkcfg {

namespace {

struct Field
{
    int offset;
    int width; // characters after the length byte
};

// The slots leave no gaps: each starts where the one before ends, counting its length byte.
// ServerName covers 1 to 31, then the protocol byte at 32; 33 + 256 = 289, 289 + 256 = 545, 545 +
// 16 = 561, and 561 + 5 = 566, which is RecordSize. Changing one width moves everything behind it
// and makes existing files unreadable.
constexpr Field kServerName{1, 30};
constexpr Field kDataFolder{33, 255};
constexpr Field kBackupFolder{289, 255};
constexpr Field kDefaultUser{545, 15};
constexpr Field kPeriod{561, 4};
constexpr int kConnType = 0;
constexpr int kProtocol = 32;

// Writes only the length byte and the used characters, so the buffer must arrive zeroed, as
// encode() hands it over. Code page 1254 has one byte per character, so cutting the text to the
// width also bounds the bytes, and 255 still fits the length byte.
void putString(QByteArray& bytes, Field f, const QString& text)
{
    const QByteArray encoded = cp1254::encode(text.left(f.width));
    bytes[f.offset] = static_cast<char>(encoded.size());
    for (int i = 0; i < encoded.size(); ++i)
        bytes[f.offset + 1 + i] = encoded[i];
}

// Needs at least RecordSize bytes, which decode() checks before the first call. A length byte of 9
// in the Period slot gives 4 characters, so a damaged length never reads into the next slot.
QString getString(const QByteArray& bytes, Field f)
{
    // The inner cast matters where char is signed: a stored length of 200 would otherwise come out
    // as -56.
    const int length = qMin(static_cast<int>(static_cast<unsigned char>(bytes[f.offset])), f.width);
    return cp1254::decode(bytes.constData() + f.offset + 1, length);
}

} // namespace

QByteArray encode(const LinkCfgRecord& record)
{
    QByteArray bytes(RecordSize, '\0');
    bytes[kConnType] = record.ConnType;
    putString(bytes, kServerName, record.ServerName);
    bytes[kProtocol] = static_cast<char>(record.Protocol);
    putString(bytes, kDataFolder, record.DataFolder);
    putString(bytes, kBackupFolder, record.BackupFolder);
    putString(bytes, kDefaultUser, record.DefaultUser);
    putString(bytes, kPeriod, record.Period);
    return bytes;
}

// The size is tested before any field is set, so a false return leaves the caller's record
// untouched.
bool decode(const QByteArray& bytes, LinkCfgRecord& record)
{
    if (bytes.size() < RecordSize)
        return false;
    record.ConnType = bytes[kConnType];
    record.ServerName = getString(bytes, kServerName);
    record.Protocol = static_cast<unsigned char>(bytes[kProtocol]);
    record.DataFolder = getString(bytes, kDataFolder);
    record.BackupFolder = getString(bytes, kBackupFolder);
    record.DefaultUser = getString(bytes, kDefaultUser);
    record.Period = getString(bytes, kPeriod);
    return true;
}

// Uses the widths putString() cuts to, so the result equals what a later read gives back, as long
// as code page 1254 holds its characters. ConnType and Protocol come along with the copy.
LinkCfgRecord cutToFields(const LinkCfgRecord& record)
{
    LinkCfgRecord cut = record;
    cut.ServerName = record.ServerName.left(kServerName.width);
    cut.DataFolder = record.DataFolder.left(kDataFolder.width);
    cut.BackupFolder = record.BackupFolder.left(kBackupFolder.width);
    cut.DefaultUser = record.DefaultUser.left(kDefaultUser.width);
    cut.Period = record.Period.left(kPeriod.width);
    return cut;
}

QString filePath()
{
    return programPath(QStringLiteral("CFG/LINK.CFG"));
}

// Sets the record only on Ok and the error text only on the other results.
ReadStatus readFile(const QString& path, LinkCfgRecord& record, QString& error)
{
    QFile file(path);
    // Tested apart from the open, because ReadLinkCfg() offers to create a file only for Missing.
    if (!file.exists()) {
        error = QStringLiteral("%1 bulunamadı").arg(QDir::toNativeSeparators(path));
        return ReadStatus::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 açılamadı (%2)")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return ReadStatus::CannotOpen;
    }
    if (!decode(file.read(RecordSize), record)) {
        error = QStringLiteral("%1 eksik, bir kayıt tutmuyor").arg(QDir::toNativeSeparators(path));
        return ReadStatus::Short;
    }
    return ReadStatus::Ok;
}

// Sends each text through the code page and back; a character that does not survive makes the two
// differ. The first such text in table order is the one named.
std::optional<core::Refusal> codePageRefusal(const LinkCfgRecord& record)
{
    const struct
    {
        const QString& text;
        const char* caption;
    } texts[] = {{record.ServerName, "SUNUCU ADI"},
                 {record.DataFolder, "VERİ KLASÖRÜ"},
                 {record.BackupFolder, "YEDEK KLASÖRÜ"},
                 {record.DefaultUser, "KULLANICI"},
                 {record.Period, "DÖNEM"}};
    for (const auto& t : texts)
        if (cp1254::decode(cp1254::encode(t.text)) != t.text)
            return core::Refusal{QStringLiteral("%1 TÜRKÇE KOD SAYFASINDA (1254) OLMAYAN "
                                                "KARAKTERLER İÇERİYOR : %2")
                                     .arg(QString::fromUtf8(t.caption), t.text),
                                 QStringLiteral("DİKKAT")};
    return std::nullopt;
}

bool writeFile(const QString& path, const LinkCfgRecord& record, QString& error)
{
    if (const auto refused = codePageRefusal(record))
        throw core::RefusalError(*refused);
    QByteArray content = encode(record);
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        const QByteArray previous = old.readAll();
        if (previous.size() > RecordSize)
            content += previous.mid(RecordSize);
    }
    // Unbuffered, so a short write (a full disk) shows in write()'s count: a buffered one
    // would be taken for success at commit and a cut record would replace the old one.
    QSaveFile file(path);
    // The order of the tests counts: commit() is reached only when every byte was written.
    // Otherwise QSaveFile drops its temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(content) != content.size() || !file.commit()) {
        error = QStringLiteral("%1 yazılamadı (%2)")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace linkcfg

namespace core {

void ReadLinkCfg(core::Teller& teller)
{
    const QString path = linkcfg::filePath();
    LinkCfgRecord record;
    QString error;
    const linkcfg::ReadStatus status = linkcfg::readFile(path, record, error);
    if (status == linkcfg::ReadStatus::Ok) {
        session().LinkCfg = record;
        return;
    }
    const auto tellError = [&teller](const QString& text) {
        teller.tell({errorMessage(text), QStringLiteral("Dikkat")});
    };
    tellError(error);
    // The fresh record replaces settings from an earlier read, so isFresh() is true and
    // LoginService::start() opens the connection settings.
    session().LinkCfg = LinkCfgRecord();
    const bool recreate =
        teller.ask({QStringLiteral("BAĞLANTI AYAR DOSYASI OKUNAMADI, YENİDEN OLUŞTURULSUN MU?"),
                    QStringLiteral("DİKKAT")});
    // Only a missing file is created: one that exists is left for the settings dialog to
    // overwrite, so nothing the user could still recover is truncated here.
    if (!recreate || status != linkcfg::ReadStatus::Missing)
        return;
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the read. The new file stays
    // empty, so reading it gives Short until settings are saved.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        tellError(file.errorString());
        return;
    }
    file.close();
    teller.tell({QStringLiteral("AYAR DOSYASI YENİDEN OLUŞTURULDUĞU İÇİN LÜTFEN BAĞLANTI "
                                "AYARLARINIZI DÜZELTİNİZ."),
                 QStringLiteral("DİKKAT")});
}

bool SaveLinkCfg(const LinkCfgRecord& values)
{
    // Cut before the check, so a character beyond a field's width, which would not be stored
    // anyway, does not cause a refusal.
    const LinkCfgRecord record = linkcfg::cutToFields(values);
    // Checked here so that the refusal is shown to the user; writeFile() would throw it.
    if (const auto refused = linkcfg::codePageRefusal(record)) {
        showRefusal(*refused);
        return false;
    }
    QString error;
    if (!linkcfg::writeFile(linkcfg::filePath(), record, error)) {
        showError(error);
        return false;
    }
    session().LinkCfg = record;
    return true;
}

} // namespace core
