#pragma once
// The memo window of one account: warnings, reminders and notes, each stored as it is
// entered. Modal, opened by the account card and the document windows.
#include "finance/CrmStore.h"

#include <QDialog>
#include <QSet>

class QLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}

class TCrmFrm : public QDialog
{
    Q_OBJECT
public:
    TCrmFrm(db::Transaction& tr, int cariRefNo, QWidget* parent = nullptr);
    TCrmFrm(const TCrmFrm&) = delete;
    TCrmFrm& operator=(const TCrmFrm&) = delete;

    QTableWidget* grid() const { return grid_; }
    const QList<finance::CariMemo>& memos() const { return memos_; }

    void appendMemo(); // a new memo on top, stored at once
    void deleteCurrentMemo();
    void editMemoText(int row, const QString& text);
    void reload();

private:
    void fill();
    void storeRow(int row);
    void showStoredRow(int row);
    // A memo added in this window is the clerk's new record until the window closes.
    bool storedBefore(const finance::CariMemo& m) const
    {
        return m.REFNO > 0 && !added_.contains(m.REFNO);
    }

    db::Transaction& tr_;
    int cariRefNo_;
    QList<finance::CariMemo> memos_;
    QLineEdit* cari_ = nullptr;
    QTableWidget* grid_ = nullptr;
    bool filling_ = false;
    QSet<int> added_;
};
