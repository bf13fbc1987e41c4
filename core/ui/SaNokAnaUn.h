#pragma once
// The sales-point launcher: the commands a sales counter needs as large buttons, each running
// the main window's command of the same purpose. Closing it ends the program.
#include <QDialog>
#include <functional>

class QPushButton;

class TSaNokAnaFrm : public QDialog
{
    Q_OBJECT
public:
    // runCommand runs a main-window command by its id; closeMain closes the main window and
    // tells whether it closed.
    TSaNokAnaFrm(std::function<void(const QString&)> runCommand, std::function<bool()> closeMain,
                 QWidget* parent = nullptr);

    QPushButton* button(const QString& commandId) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::function<void(const QString&)> runCommand_;
    std::function<bool()> closeMain_;
};
