/*
 * Lets the user type or browse for a semicolon-separated file, then offers import windows the
 * steps around it: reading the bytes, telling of refused lines and running a step with its errors
 * shown. The box only holds the name; the free functions keep no state and report success as a
 * bool, so a caller can stop at the first false.
 */
#include "core/ui/ImportFileBox.h"

#include "core/ImportText.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "db/DbError.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

ImportFileBox::ImportFileBox(QWidget* parent) : QWidget(parent)
{
    auto* label = new QLabel(QStringLiteral("Kaynak Dosya ( CSV formatında kaydedilmiş , ayraç "
                                            "olarak ; kullanılmış olmalıdır. )"),
                             this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("KaynakDosya"));
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("GozatBtn"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &ImportFileBox::browse);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit_, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addLayout(row);
}

QString ImportFileBox::fileName() const
{
    return edit_->text().trimmed();
}

void ImportFileBox::setFileName(const QString& name)
{
    edit_->setText(name);
}

void ImportFileBox::browse()
{
    QFileDialog dialog(this, QString(), fileName(), QStringLiteral("Excel Format (*.csv)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling leaves the typed name as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        setFileName(dialog.selectedFiles().first());
}

bool readImportFileBytes(const QString& fileName, QByteArray& bytes, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // readAll has no failure result of its own, since an empty array may just mean an empty file,
    // so the file's error state is checked afterwards. After a failed read, bytes may hold only
    // part of the file and must not be used.
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool readImportFileOrTell(const QString& fileName, QByteArray& bytes)
{
    QString error;
    if (readImportFileBytes(fileName, bytes, error))
        return true;
    core::ShowMsgBox(QStringLiteral("DOSYA OKUNAMADI : ") + error, QStringLiteral("Dikkat"));
    return false;
}

void showRefusedImportLines(const QVector<core::ImportLineError>& errors)
{
    core::ShowMsgBox(QStringLiteral("DOSYADA HATALI SATIRLAR VAR, VERİLER ALINMADI :\r") +
                         core::importErrorsText(errors),
                     QStringLiteral("Dikkat"));
}

bool runImportStep(const QString& failed, const std::function<void()>& work)
{
    // Import and database errors are caught inside the lambda, so tellIfRefused sees a normal
    // return for them. Only done, set after work() has come back, tells them from success: a
    // database error gives notRefused true but done false, and the step counts as failed.
    bool done = false;
    const bool notRefused = core::tellIfRefused([&] {
        try {
            work();
            done = true;
        } catch (const core::ImportError& e) {
            core::ShowMsgBox(failed + e.text(), QStringLiteral("Dikkat"));
        } catch (const db::DbError& e) {
            core::ShowMsgBox(failed + e.message(), QStringLiteral("Dikkat"));
        }
    });
    return notRefused && done;
}
