#pragma once
// The main program's window after the login until the full main window takes its place:
// the title with the company, the period, the working date and the user in the status bar;
// closing it ends the session.
#include <QMainWindow>

class MainShell : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainShell(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void endSession();
    bool ended_ = false;
};
