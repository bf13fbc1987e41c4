#pragma once
// The file choice of the import windows: the label that says how the file must be saved,
// the file name and a browse button for ";"-separated files.
#include <QByteArray>
#include <QString>
#include <QWidget>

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
