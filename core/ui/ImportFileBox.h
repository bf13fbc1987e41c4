#pragma once
// The file choice of the import windows: the label that says how the file must be saved,
// the file name and a browse button for ";"-separated files; and how they tell what reading the
// file and writing its rows came to.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace core {
struct ImportLineError;
}

class QLineEdit;

class ImportFileBox : public QWidget
{
    Q_OBJECT
public:
    explicit ImportFileBox(QWidget* parent = nullptr);

    QString fileName() const;
    void setFileName(const QString& name);
    QLineEdit* edit() const { return edit_; }

    void browse();

private:
    QLineEdit* edit_ = nullptr;
};

// Reads the whole file; false with the reason in `error` when it cannot be opened or read.
bool readImportFileBytes(const QString& fileName, QByteArray& bytes, QString& error);

// Reads the chosen file; tells "DOSYA OKUNAMADI : " and the reason when it cannot.
bool readImportFileOrTell(const QString& fileName, QByteArray& bytes);

// Tells that the file has lines in error, so nothing of it was taken, and which they are.
void showRefusedImportLines(const QVector<core::ImportLineError>& errors);

// Runs a step of an import; a line it refuses (ImportError) or a database error is told after
// `failed`, a refusal of the whole run (core::RefusalError: a right the clerk lacks) as itself,
// under its caption. Returns whether the step went through.
bool runImportStep(const QString& failed, const std::function<void()>& work);
