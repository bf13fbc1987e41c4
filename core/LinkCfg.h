#pragma once
// CFG/LINK.CFG: the one 566-byte record of connection settings shared by the main program
// and the administration program, and the routines that read and save it.
#include "core/LinkCfgRecord.h"
#include "core/Refusal.h"
#include "core/Teller.h"

#include <QByteArray>
#include <QString>

namespace linkcfg {

constexpr int RecordSize = 566;

// Byte form: offset 0 ConnType, 1 ServerName (1+30), 32 Protocol, 33 DataFolder (1+255),
// 289 BackupFolder (1+255), 545 DefaultUser (1+15), 561 Period (1+4). Strings are a length
// byte and code page 1254 characters, zeros after the used length.
QByteArray encode(const core::LinkCfgRecord& record);
// Fewer than RecordSize bytes is no record. A length byte beyond its field is cut to it.
bool decode(const QByteArray& bytes, core::LinkCfgRecord& record);

// Each text cut to its field's width, as it is stored.
core::LinkCfgRecord cutToFields(const core::LinkCfgRecord& record);

QString filePath(); // CFG/LINK.CFG under the program folder

enum class ReadStatus { Ok, Missing, CannotOpen, Short };
ReadStatus readFile(const QString& path, core::LinkCfgRecord& record, QString& error);
// Why the record cannot be stored as it is: a text holding a character code page 1254 has no
// byte for (a folder named with an emoji), which the file would keep as "?" and so name
// another folder. nullopt when every text fits.
std::optional<core::Refusal> codePageRefusal(const core::LinkCfgRecord& record);

// Replaces the first record, keeping any bytes after it, through a temporary file renamed
// over the old one: a failed write leaves the old file as it was (false, error says why). A
// record codePageRefusal refuses throws its refusal (core::RefusalError), nothing written.
bool writeFile(const QString& path, const core::LinkCfgRecord& record, QString& error);

} // namespace linkcfg

namespace core {

// Fills session().LinkCfg from the file. When the file cannot be read it tells why, puts the
// fresh record in place and asks whether to create a missing file, through the teller of the
// window or login that reads it. Never throws.
void ReadLinkCfg(core::Teller& teller);

// Stores the values (cut to their fields) in the file and in session().LinkCfg. A refused
// record (linkcfg::codePageRefusal) or a failed write is told, and both the file and LinkCfg
// stay as they were.
bool SaveLinkCfg(const LinkCfgRecord& values);

} // namespace core
