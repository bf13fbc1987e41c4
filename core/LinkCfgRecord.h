#pragma once
// The connection settings record of CFG/LINK.CFG, as the programs hold it in memory. The
// byte form of the file (566 bytes, length-prefixed code page 1254 strings) is in LinkCfg.h.
#include <QString>

namespace core {

struct LinkCfgRecord
{
    char ConnType = 'Y';          // 'Y' local, 'A' remote
    QString ServerName;           // at most 30 characters, upper case
    unsigned char Protocol = 255; // 0 TCP, 1 NamedPipe, 2 SPX, 255 none chosen
    QString DataFolder;           // at most 255 characters: the root of CFG and DATA
    QString BackupFolder;         // at most 255 characters; stored, used by nothing
    QString DefaultUser;          // at most 15 characters: put into the login window
    QString Period;               // at most 4 characters: the period opened at login

    // The fresh record (no settings yet): the login opens the settings dialog for it.
    bool isFresh() const { return Protocol == 255 && DataFolder.isEmpty(); }
    bool operator==(const LinkCfgRecord& o) const
    {
        return ConnType == o.ConnType && ServerName == o.ServerName && Protocol == o.Protocol &&
               DataFolder == o.DataFolder && BackupFolder == o.BackupFolder &&
               DefaultUser == o.DefaultUser && Period == o.Period;
    }
    bool operator!=(const LinkCfgRecord& o) const { return !(*this == o); }
};

} // namespace core
