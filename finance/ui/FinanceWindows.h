#pragma once
// Registers the openers of the statement ("TCariHrk"), the receipts ("TMakbuzFrm"), the
// vouchers, the credit-card and instalment collections and the POS terminals with the core's
// window openers, and ties the account list's F10 to the statement; called once by the
// program's registration. A command from the statement's new-document items carries the
// account to preset in its variant, and each of these openers hands it to its window.
void registerFinanceDocumentWindows();

namespace core {
struct MainCommand;
}
class QWidget;
namespace db {
class Transaction;
}
class TMakbuzFrm;
class TDekontFrm;

// The receipt window a menu command (or a statement's new-document item, which carries the
// account to preset in its variant) opens on that transaction.
TMakbuzFrm* openReceiptWindow(db::Transaction& tr, const core::MainCommand& command);
// The voucher window of the kind the command names ("Borç Dekontu", "Alacak Dekontu" or
// "Virman Dekontu"), prepared; none for a command that names another kind or none.
TDekontFrm* openVoucherWindow(db::Transaction& tr, const core::MainCommand& command);
// The statement of an account as the account list shows it: modal, unregistered.
void showAccountStatement(db::Transaction& tr, int cariRefNo, QWidget* parent);
