#pragma once
// TTomrukFrm ("Tomruk İşlemleri"): the log list of one document (TomrukStore). The opener
// hands over the document's kind and its header key (a saved document) and shows it modally; after
// it closes, lineValues() holds what goes into the opener's current line (MIKTAR := TOPMT3, BFIYAT
// := MT3BEDELI), only when the document has a stored log list, so opening and closing the window on
// a line without one leaves the line alone. Saves and deletes run on a transaction of the window's
// own, never in the shared company transaction.
#include "platform/MemTable.h"
#include "stock/StockDocKind.h"
#include "stock/TomrukWork.h"

#include <QDialog>
#include <optional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class EnterDoubleEdit;
class QLineEdit;
class QPushButton;
namespace db {
class Transaction;
}

// Said by a document window when the log list is asked for before the document is saved.
QString logVolumesNeedSavedDocumentMessage();

struct TomrukLineValues
{
    db::Decimal MIKTAR;
    db::Decimal BFIYAT;
};

class TTomrukFrm : public QDialog
{
    Q_OBJECT
public:
    // docKind: the opener's document; its text is kept cut to TOMRUK.EVRAKTIPI's 20 characters.
    TTomrukFrm(db::Transaction& companyTr, stock::DocKind docKind, int docRefNo,
               QWidget* parent = nullptr);
    ~TTomrukFrm() override;

    void save();   // "&Kaydet"
    void remove(); // "&Sil"
    // Piece rows as the grid edits them (a row past the end is appended; the grid keeps an
    // empty last row to type into).
    void setPiece(int row, const db::Decimal& adet, const db::Decimal& cap, const db::Decimal& boy);
    void setTotal(const db::Decimal& total); // typing in "Toplam"
    void setPrice(const db::Decimal& price); // "MT3 Bedeli"

    bool editing() const { return editing_; }
    bool stored() const { return list_.REFNO > 0; }
    db::Decimal shownTotal() const;
    platform::MemTable& pieces() { return pieces_; }
    std::optional<TomrukLineValues> lineValues() const { return lineValues_; }
    QWidget* headerPart() const { return headerPart_; }

    // The opener's step: shows the window for the document and returns what goes into its
    // line (nullopt: leave the line alone).
    static std::optional<TomrukLineValues> run(QWidget* parent, db::Transaction& companyTr,
                                               stock::DocKind docKind, int docRefNo);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString storedKind() const; // TOMRUK.EVRAKTIPI of the document
    void buildUi();
    void load();
    void showList();
    void readList();
    void piecesChanged();
    void ensureTrailingRow();
    void setEditing(bool editing);

    stock::TomrukWork work_;
    const stock::DocKind docKind_;
    const int docRefNo_;
    stock::TomrukList list_;
    platform::MemTable pieces_;
    DataGrid* grid_ = nullptr;
    QWidget* headerPart_ = nullptr;
    QComboBox* account_ = nullptr;
    QLineEdit* place_ = nullptr;
    QDateEdit* saleDate_ = nullptr;
    QLineEdit* saleNo_ = nullptr;
    EnterDoubleEdit* price_ = nullptr;
    QCheckBox* kinds_[5] = {};
    QLineEdit* plate_ = nullptr;
    QLineEdit* driver_ = nullptr;
    EnterDoubleEdit* freight_ = nullptr;
    QLineEdit* weighNo_ = nullptr;
    EnterDoubleEdit* weight_ = nullptr;
    EnterDoubleEdit* total_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    std::optional<TomrukLineValues> lineValues_;
    bool loaded_ = false;
    bool filling_ = false;
    bool editing_ = false;
};
