/*
 * Creates the link configuration file when it is absent, loads it into the session and opens the
 * dialog that edits the connection. editAdminConnectionSettings calls ReadLinkCfg before it builds
 * the dialog, so the session record is refreshed first.
 */
#include "admin/AdminLinkCfg.h"

#include "core/LinkCfg.h"
#include "core/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ravon {

void ensureLinkCfgFile()
{
    const QString path = linkcfg::filePath();
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // NewOnly: a file that appeared meanwhile is not truncated.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
}

void ReadLinkCfg()
{
    LinkCfgRecord record;
    QString error;
    switch (linkcfg::readFile(linkcfg::filePath(), record, error)) {
    case linkcfg::ReadStatus::Ok:
        session().LinkCfg = record;
        break;
    case linkcfg::ReadStatus::Missing:
    case linkcfg::ReadStatus::CannotOpen:
        session().LinkCfg = LinkCfgRecord();
        break;
    // A short file leaves the session with the record it already had, whereas a missing or
    // unopenable one replaces it with a default record.
    case linkcfg::ReadStatus::Short:
        break;
    }
}

ConnectionEditOptions connectionEditOptions()
{
    ConnectionEditOptions options;
    options.userAndPeriod = false;
    options.dataFolderCaption = QStringLiteral("&R.A.V.O. Uygulamasının Bulunduğu Klasör");
    return options;
}

void editAdminConnectionSettings(QWidget* parent)
{
    ReadLinkCfg();
    TConnectionEditFrm dialog(parent, connectionEditOptions());
    dialog.exec();
}

} // namespace ravon
