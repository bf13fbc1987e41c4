/*
 * Shows the login sessions read through the caller's transaction and lets the user pick a name or
 * end a session. Double-click or Enter passes the row's user name to onUserChosen and closes the
 * window; Ctrl+E or the context menu asks for confirmation and the administrator's password, ends
 * the session and reads the list again. Grid row n always stands for rows_[n], and both actions
 * depend on that match.
 */
#include "core/ui/KulListUn.h"

#include "core/MsgBox.h"
#include "core/PasswordHash.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "db/DbError.h"
#include "db/IntCount.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableWidget>

TKulListFrm::TKulListFrm(db::Transaction& loginTr, QWidget* parent) : QDialog(parent), tr_(loginTr)
{
    setObjectName(QStringLiteral("KulListFrm"));
    setWindowTitle(QStringLiteral("Kullanıcı Listesi"));
    // Closing deletes the dialog, so it must be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(560, 360);

    auto* header = makeHeaderBand(QStringLiteral("Kullanıcı Listesi ve Durum Bilgisi"),
                                  QStringLiteral("Kullanıcı Seçme ve Müdahale İşlemleri"), this);
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Kullanıcı Adı"), QStringLiteral("Firma"), QStringLiteral("Dönem")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(22);
    Grid->setColumnWidth(0, 130);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // This policy builds the right-click menu from the grid's own actions, which is why endSession
    // is added to Grid as well as to the dialog.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { chooseRow(row); });

    auto* endSession = new QAction(QStringLiteral("Kullanıcının Bu Oturumunu Kapat"), this);
    endSession->setObjectName(QStringLiteral("OturumKapat"));
    endSession->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Window scope lets Ctrl+E work wherever the focus is within the dialog.
    endSession->setShortcutContext(Qt::WindowShortcut);
    connect(endSession, &QAction::triggered, this, [this] { endSessionOfRow(Grid->currentRow()); });
    Grid->addAction(endSession);
    addAction(endSession);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("CTRL+E - Kullanıcının Seçili Oturumunu Kapat")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(Grid, 1);
    layout->addWidget(status);

    refresh();
}

// Refills rows_ and the grid together. If the read fails, the error is shown and both end up
// empty, so no stale row can be chosen or ended. Sorting the grid by itself would break the shared
// row index.
void TKulListFrm::refresh()
{
    try {
        rows_ = SessionList::rows(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
        rows_.clear();
    }
    Grid->setRowCount(0);
    Grid->setRowCount(counts::asInt(rows_.size()));
    for (int row = 0; row < rows_.size(); ++row) {
        Grid->setItem(row, 0, new QTableWidgetItem(rows_[row].KADI));
        Grid->setItem(row, 1, new QTableWidgetItem(rows_[row].UNVAN));
        Grid->setItem(row, 2, new QTableWidgetItem(rows_[row].DONEM));
    }
    // With a first row selected, Enter and Ctrl+E have a target at once; in an empty grid
    // currentRow() is -1, which the range checks of both actions turn away.
    if (!rows_.isEmpty())
        Grid->setCurrentCell(0, 0);
}

void TKulListFrm::chooseRow(int row)
{
    // A session without a user name cannot be chosen, and the window stays open.
    if (row < 0 || row >= rows_.size() || rows_[row].KADI.isEmpty())
        return;
    if (onUserChosen)
        onUserChosen(rows_[row].KADI);
    close();
}

// Returns nullopt for a cancelled prompt, while OK on an empty field gives an empty string that is
// still checked as a password. Typed text is cut to PasswordHash::MaxLength; what askAdminPassword
// supplies is returned as it is.
std::optional<QString> TKulListFrm::promptPassword()
{
    if (askAdminPassword)
        return askAdminPassword();
    bool ok = false;
    const QString typed = QInputDialog::getText(this, QStringLiteral("Yönetici Şifresi"),
                                                QStringLiteral("ADMIN şifresi :"),
                                                QLineEdit::Password, QString(), &ok);
    return ok ? std::optional<QString>(typed.left(PasswordHash::MaxLength)) : std::nullopt;
}

void TKulListFrm::endSessionOfRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    if (core::ShowMsgBox(QStringLiteral("KULLANICININ BU OTURUMU KAPATILACAK, EMİNMİSİNİZ?"),
                         QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Nobody is logged in over the login window: the administrator's password stands in.
    const std::optional<QString> typed = promptPassword();
    // Cancelling is not counted as a failed attempt.
    if (!typed)
        return;
    // The check and the ending share one try block, so a database error during the check is shown
    // as such and does not use up an attempt.
    try {
        if (!SessionList::isAdminPassword(tr_, *typed)) {
            // Guesses are limited as at the login itself: nobody has logged in yet.
            if (attempts_->fail(QStringLiteral("YÖNETİCİ ŞİFRESİ HATALI, OTURUM KAPATILMADI"),
                                QStringLiteral("DİKKAT")))
                close();
            return;
        }
        SessionList::end(tr_, rows_[row]);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    refresh();
}

void TKulListFrm::keyPressEvent(QKeyEvent* event)
{
    // Handled here and not passed on, because QDialog would use Enter to press a default button.
    // Key_Enter is the one on the numeric keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        chooseRow(Grid->currentRow());
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}
