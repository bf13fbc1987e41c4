/*
 * Lays out the buttons described by core::launcherRows() and passes each click's command id to the
 * runCommand callback; the window carries out no command itself. Closing asks closeMain first, and
 * its answer decides whether the launcher goes too.
 */
#include "core/ui/SaNokAnaUn.h"

#include "core/MainCommands.h"
#include "core/Session.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSaNokAnaFrm::TSaNokAnaFrm(std::function<void(const QString&)> runCommand,
                           std::function<bool()> closeMain, QWidget* parent)
    : QDialog(parent), runCommand_(std::move(runCommand)), closeMain_(std::move(closeMain))
{
    setObjectName(QStringLiteral("SaNokAnaFrm"));
    setWindowTitle(QStringLiteral("Ravo Satış Noktası Uygulaması"));
    setWindowFlag(Qt::Tool);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(QStringLiteral("Satış Noktası"), this);
    heading->setStyleSheet(QStringLiteral("font:bold 18px;"));
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Satış Noktası Hızlı Erişim Uygulaması"), this));

    auto* grid = new QGridLayout;
    const auto& rows = core::launcherRows();
    for (int r = 0; r < rows.size(); ++r) {
        // The place in the nested list is the place in the grid: rows[1][2] lands in row 1, column
        // 2. Rows may differ in length.
        for (int c = 0; c < rows[r].size(); ++c) {
            const core::LauncherButton& b = rows[r][c];
            auto* button = new QPushButton(b.caption, this);
            // The command id doubles as the object name, which is how button() finds it again.
            button->setObjectName(b.commandId);
            button->setMinimumSize(170, 60);
            // Push buttons in a QDialog are auto-default, so Enter could otherwise run a command
            // nobody clicked.
            button->setAutoDefault(false);
            // Clickable whatever the rights: the main window's command says why it refuses.
            const QString id = b.commandId;
            connect(button, &QPushButton::clicked, this, [this, id] { runCommand_(id); });
            grid->addWidget(button, r, c);
        }
    }
    layout->addLayout(grid);

    auto* footer = new QLabel(core::session().SalesPointName, this);
    footer->setObjectName(QStringLiteral("SalesPointName"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setMinimumHeight(36);
    footer->setStyleSheet(QStringLiteral("background:#1f4e79;color:white;font:bold 16px;"));
    layout->addWidget(footer);
}

QPushButton* TSaNokAnaFrm::button(const QString& commandId) const
{
    // Gives nullptr when no button carries this id.
    return findChild<QPushButton*>(commandId);
}

void TSaNokAnaFrm::closeEvent(QCloseEvent* event)
{
    // The launcher goes only with the main window; a refused close keeps both open.
    if (closeMain_ && !closeMain_()) {
        event->ignore();
        return;
    }
    // Calls done() directly because reject() is overridden to do nothing. QDialog's own closeEvent
    // goes through reject(), so handing the event to the base class would leave the window open.
    done(QDialog::Rejected);
    event->accept();
}

void TSaNokAnaFrm::reject()
{
    // Esc does not end the program; only the close box does.
}
