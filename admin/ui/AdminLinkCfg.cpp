/*
 * Makes sure the connection settings file exists, loads it into the session record and opens
 * core's settings dialog. The dialog is built only after a fresh read, so a change made to the
 * file meanwhile reaches the session first.
 */
#include "admin/ui/AdminLinkCfg.h"

#include "core/LinkCfg.h"
#include "core/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace ravon {

void ensureLinkCfgFile()
{
    const QString path = linkcfg::filePath();
    if (QFileInfo::exists(path))
        return;
    // The folder has to be there first: opening a file for writing does not create its parent
    // folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // NewOnly: a file that appeared meanwhile is not truncated.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
}

void ReadLinkCfg()
{
    core::LinkCfgRecord record;
    QString error;
    switch (linkcfg::readFile(linkcfg::filePath(), record, error)) {
    case linkcfg::ReadStatus::Ok:
        core::session().LinkCfg = record;
        break;
    case linkcfg::ReadStatus::Missing:
    case linkcfg::ReadStatus::CannotOpen:
        core::session().LinkCfg = core::LinkCfgRecord();
        break;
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

TConnectionEditFrm* makeConnectionDialog(QWidget* parent)
{
    ReadLinkCfg();
    auto* dialog = new TConnectionEditFrm(parent, connectionEditOptions());
    dialog->setFixedWidth(560); // room for the longer folder caption
    return dialog;
}

void editAdminConnectionSettings(QWidget* parent)
{
    // exec() returns once the dialog is closed; the unique_ptr deletes it then, not as late as the
    // parent's own end.
    std::unique_ptr<TConnectionEditFrm> dialog(makeConnectionDialog(parent));
    dialog->exec();
}

} // namespace ravon
