/*
 * Replaces template files on disk while keeping the previous contents in a .bak copy beside them.
 * An install compares the shipped bytes with the installed ones and goes through
 * saveReportTemplate only when they differ or nothing is installed yet. The new bytes wait in
 * QSaveFile's temporary file until commit, so a failure before that leaves the target as it was.
 */
#include "platform/report/ReportTemplateSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString reportTemplateBackupPath(const QString& path)
{
    return path + QStringLiteral(".bak");
}

bool saveReportTemplate(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (QFileInfo::exists(path)) {
        // The copy is made before commit, while path still holds the old bytes. QFile::copy does
        // not overwrite, so the earlier backup has to go first, and only one generation is kept.
        const QString backup = reportTemplateBackupPath(path);
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            *error = QStringLiteral("%1 silinemedi; şablon kaydedilmedi.").arg(backup);
            file.cancelWriting();
            return false;
        }
        if (!QFile::copy(path, backup)) {
            *error = QStringLiteral("%1 yedeklenemedi; şablon kaydedilmedi.").arg(path);
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool installShippedTemplate(const QString& shippedPath, const QString& installedPath, QString* note,
                            QString* error)
{
    note->clear();
    QFile shipped(shippedPath);
    if (!shipped.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 okunamadı: %2").arg(shippedPath, shipped.errorString());
        return false;
    }
    const QByteArray bytes = shipped.readAll();
    if (QFileInfo::exists(installedPath)) {
        QFile installed(installedPath);
        if (!installed.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1 okunamadı: %2").arg(installedPath, installed.errorString());
            return false;
        }
        // Equal files are not saved again, which would replace the backup with a copy of the same
        // bytes.
        if (installed.readAll() == bytes)
            return true;
        // Closed before the save, as Windows can refuse to replace a file that is still open.
        installed.close();
        if (!saveReportTemplate(installedPath, bytes, error))
            return false;
        *note = QStringLiteral("%1 değiştirilmişti; eski hâli %2 olarak saklandı.")
                    .arg(installedPath, reportTemplateBackupPath(installedPath));
        return true;
    }
    if (!QDir().mkpath(QFileInfo(installedPath).path())) {
        *error = QStringLiteral("%1 klasörü açılamadı.").arg(QFileInfo(installedPath).path());
        return false;
    }
    return saveReportTemplate(installedPath, bytes, error);
}
