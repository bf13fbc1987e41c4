#pragma once
// The document-rate dialog ("Evrak Kur Bilgileri") lives with the trade documents, which finance
// does not link. The receipt, voucher and bordereau windows open it through this one hook and
// name the document they are showing: its table ("CARIHAREKET", "DEKONT", "CEK", "SENET") and
// key. The program sets it when it registers the trade windows; left empty, the command is not in
// this version.
#include <QString>
#include <functional>

class QWidget;
namespace db {
class Transaction;
}

using DocumentRatesOpener =
    std::function<void(QWidget* opener, db::Transaction& tr, const QString& table, int refNo)>;

DocumentRatesOpener& documentRatesOpener();
