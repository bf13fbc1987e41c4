/*
 * Shows and edits the log list of one stock document in a modal window: header fields, a grid of
 * pieces and their total volume. run() opens it, the first show loads the list, and done() leaves
 * the total and price for the caller when a list is stored. list_ is the working copy: showList()
 * puts it into the controls and readList() takes it back before a save. editing_ decides whether
 * saving or deleting is possible. filling_ is raised while the code itself changes controls, so
 * that their signals are not taken for user edits.
 */
#include "stock/ui/TomrukUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Stands for "no date" in the sale date box, which cannot be empty. showList() turns an invalid
// date into it and readList() turns it back, so 1 January 1900 itself cannot be entered as a real
// sale date.
const QDate kNoDate(1900, 1, 1);

// The grid counts pieces in whole numbers.
int wholePieces(const db::Decimal& count)
{
    // Rounding comes before the cut to an integer: 2.7 becomes 3, where truncating alone would
    // give 2.
    return static_cast<int>(count.rounded(0).truncatedWhole());
}

// The order is fixed: index i here is also index i in kinds_, in the flags array of showList() and
// in the flag lines of readList(). Moving a caption alone would store a tick under another kind.
const char* const kKindCaptions[5] = {"Kereste", "Tomruk", "Maden Direği", "Tel Direği",
                                      "Sanayi Odunu"};

// The stored form of a tick box. showList() ticks a box only for "E", so a blank flag shows as
// unticked and is written as "H" by the next save.
QString flag(bool on)
{
    return on ? QStringLiteral("E") : QStringLiteral("H");
}

} // namespace

QString logVolumesNeedSavedDocumentMessage()
{
    return QStringLiteral("ORMAN EMVALİ İŞLEMLERİ İÇİN LÜTFEN ÖNCE EVRAKI KAYDEDİNİZ.");
}

// Only builds the controls. Nothing is read from the database until the first show, so the window
// has no list before that.
TTomrukFrm::TTomrukFrm(db::Transaction& companyTr, stock::DocKind docKind, int docRefNo,
                       QWidget* parent)
    : QDialog(parent), work_(companyTr.database()), docKind_(docKind), docRefNo_(docRefNo)
{
    setObjectName(QStringLiteral("TomrukFrm"));
    setWindowTitle(QStringLiteral("Tomruk İşlemleri"));
    buildUi();
    resize(760, 560);
}

TTomrukFrm::~TTomrukFrm() = default;

// The kind text cut to 20 characters. Loading and saving must both use this same cut form, since
// it is half of the key, with docRefNo_, under which a document's list is found again.
QString TTomrukFrm::storedKind() const
{
    return stock::docKindText(docKind_).left(20);
}

void TTomrukFrm::buildUi()
{
    // The fields are added in the order ADET, CAP, BOY, and the value lists given to appendRows()
    // in showList() and ensureTrailingRow() follow that order.
    pieces_.addField(QStringLiteral("ADET"), platform::MemFieldType::Integer).label =
        QStringLiteral("Adet");
    platform::MemField& cap =
        pieces_.addField(QStringLiteral("CAP"), platform::MemFieldType::Float);
    cap.label = QStringLiteral("Çap ( Kutur ) (cm)");
    cap.displayFormat = QStringLiteral(",0.00");
    platform::MemField& boy =
        pieces_.addField(QStringLiteral("BOY"), platform::MemFieldType::Float);
    boy.label = QStringLiteral("Boy (mt)");
    boy.displayFormat = QStringLiteral(",0.00");
    // The volume is worked out from the row's other three fields and cannot be typed.
    // piecesChanged() adds up this column for the total.
    platform::MemField& m3 = pieces_.addCalculatedField(
        QStringLiteral("M3"), platform::MemFieldType::Float,
        [](const platform::MemRecord& r) -> QVariant {
            try {
                return stock::logRowVolume(
                           db::Decimal::fromVariant(r.value(QStringLiteral("ADET"))),
                           db::Decimal::fromVariant(r.value(QStringLiteral("CAP"))),
                           db::Decimal::fromVariant(r.value(QStringLiteral("BOY"))))
                    .toVariant();
            } catch (const std::overflow_error&) {
                return QVariant(); // measures beyond any log have no volume
            }
        });
    m3.label = QStringLiteral("M3");
    m3.displayFormat = QStringLiteral(",0.00000");
    m3.readOnly = true;

    auto* layout = new QVBoxLayout(this);
    headerPart_ = new QWidget(this);
    auto* header = new QGridLayout(headerPart_);
    header->setContentsMargins(0, 0, 0, 0);
    auto* top = new QFormLayout;
    account_ = new EnterComboBox(headerPart_);
    account_->setObjectName(QStringLiteral("CariCombo"));
    place_ = new EnterLineEdit(headerPart_);
    place_->setMaxLength(40);
    top->addRow(QStringLiteral("Cari (İşletme, Şeflik)"), account_);
    top->addRow(QStringLiteral("Emval Yeri"), place_);
    header->addLayout(top, 0, 0, 1, 2);

    auto* sale = new QGroupBox(QStringLiteral(" Satış Kararı "), headerPart_);
    auto* saleForm = new QFormLayout(sale);
    saleDate_ = new EnterDateEdit(sale);
    // Qt shows the special text only while the date equals the minimum, so the minimum must be
    // kNoDate. The text is a single space because an empty string would switch the feature off and
    // show 01.01.1900.
    saleDate_->setMinimumDate(kNoDate);
    saleDate_->setSpecialValueText(QStringLiteral(" "));
    saleDate_->setDate(kNoDate);
    saleNo_ = new EnterLineEdit(sale);
    saleNo_->setMaxLength(10);
    price_ = new EnterMoneyEdit(sale);
    price_->setObjectName(QStringLiteral("Mt3Bedeli"));
    saleForm->addRow(QStringLiteral("Tarihi"), saleDate_);
    saleForm->addRow(QStringLiteral("Nosu"), saleNo_);
    saleForm->addRow(QStringLiteral("MT3 Bedeli"), price_);
    header->addWidget(sale, 1, 0);

    auto* kinds = new QGroupBox(QStringLiteral(" Ürünlerin Cinsleri "), headerPart_);
    auto* kindsLayout = new QVBoxLayout(kinds);
    for (int i = 0; i < 5; ++i) {
        kinds_[i] = new EnterCheckBox(QString::fromUtf8(kKindCaptions[i]), kinds);
        kindsLayout->addWidget(kinds_[i]);
    }
    header->addWidget(kinds, 1, 1, 2, 1);

    auto* freight = new QGroupBox(QStringLiteral(" Nakliye ve Tartı Bilgileri "), headerPart_);
    auto* freightForm = new QFormLayout(freight);
    plate_ = new EnterLineEdit(freight);
    plate_->setObjectName(QStringLiteral("NakPlaka"));
    plate_->setMaxLength(10);
    driver_ = new EnterLineEdit(freight);
    driver_->setMaxLength(40);
    freight_ = new EnterMoneyEdit(freight);
    weighNo_ = new EnterLineEdit(freight);
    weighNo_->setMaxLength(10);
    weight_ = new EnterMoneyEdit(freight);
    freightForm->addRow(QStringLiteral("Araç Plakası"), plate_);
    freightForm->addRow(QStringLiteral("Araç Şoförü"), driver_);
    freightForm->addRow(QStringLiteral("Nakliye Tutarı"), freight_);
    freightForm->addRow(QStringLiteral("Tartı Fiş No"), weighNo_);
    freightForm->addRow(QStringLiteral("Net Ağırlık (kg)"), weight_);
    header->addWidget(freight, 2, 0);
    layout->addWidget(headerPart_);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("TomrukGrid"));
    grid_->setTable(&pieces_);
    grid_->model()->setEditable(true);
    grid_->setColumnWidth(QStringLiteral("CAP"), 140);
    layout->addWidget(grid_, 1);

    auto* bottom = new QHBoxLayout;
    saveButton_ = new QPushButton(QStringLiteral("&Kaydet"), this);
    deleteButton_ = new QPushButton(QStringLiteral("&Sil"), this);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    // Buttons in a QDialog are auto-default, so without this Enter pressed in a field could click
    // one of them.
    for (QPushButton* b : {saveButton_, deleteButton_, ok}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    total_ = new EnterDoubleEdit(this);
    total_->setObjectName(QStringLiteral("Toplam"));
    total_->setDecimals(3);
    bottom->addWidget(total_);
    layout->addLayout(bottom);
    connect(saveButton_, &QPushButton::clicked, this, &TTomrukFrm::save);
    connect(deleteButton_, &QPushButton::clicked, this, &TTomrukFrm::remove);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Any edit of the header's fields puts it in edit state; "Toplam" typed by hand stays.
    auto changed = [this] {
        // showList() sets dates, ticks and amounts, which emit the same signals as the user's
        // changes. Without this test, merely showing a stored list would put it in edit state.
        if (!filling_)
            setEditing(true);
    };
    // textEdited is emitted for typing only, not for setText(). The same holds for activated on
    // the account box below, which ignores setCurrentIndex().
    for (QLineEdit* e : {place_, saleNo_, plate_, driver_, weighNo_})
        connect(e, &QLineEdit::textEdited, this, changed);
    core::guardTypedNumber(price_, {QStringLiteral("MT3 Bedeli")});
    core::guardTypedNumber(freight_, {QStringLiteral("Nakliye Tutarı")});
    core::guardTypedNumber(weight_, {QStringLiteral("Net Ağırlık (kg)")});
    core::guardTypedNumber(total_, {QStringLiteral("Toplam")});
    for (EnterDoubleEdit* e : {price_, freight_, weight_, total_})
        connect(e, &EnterDoubleEdit::valueChanged, this, changed);
    for (QCheckBox* c : kinds_)
        connect(c, &QCheckBox::toggled, this, changed);
    connect(saleDate_, &QDateEdit::dateChanged, this, changed);
    connect(account_, QOverload<int>::of(&QComboBox::activated), this, changed);
    auto pieceEdited = [this] {
        // ensureTrailingRow() inserts a row itself. Unguarded, that insertion would call
        // piecesChanged() again from within its own work.
        if (!filling_)
            piecesChanged();
    };
    connect(&pieces_, &platform::MemTable::rowChanged, this, pieceEdited);
    connect(&pieces_, &platform::MemTable::rowInserted, this, pieceEdited);
    connect(&pieces_, &platform::MemTable::rowRemoved, this, pieceEdited);
}

void TTomrukFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loads once only, so hiding and showing the window again keeps unsaved changes.
    if (!loaded_)
        load();
}

void TTomrukFrm::load()
{
    loaded_ = true;
    filling_ = true;
    account_->clear();
    // The blank entry with key 0 means no account. It has to stay first, because showList() falls
    // back to index 0.
    account_->addItem(QString(), 0);
    for (const core::NamedKey& a : work_.accounts())
        account_->addItem(a.name, a.refNo);
    filling_ = false;
    const QString kind = storedKind();
    // The lists are keyed by document, so a miss means this document has none yet and a new one is
    // started under the same key.
    if (auto stored = work_.load(kind, docRefNo_)) {
        list_ = *stored;
        showList();
        setEditing(false);
    } else {
        list_ = stock::TomrukList{};
        list_.EVRAKTIPI = kind;
        list_.EVRAKREFNO = docRefNo_;
        showList();
        setEditing(true); // a new list is being inserted
    }
    // Goods going out: only the pieces are edited.
    headerPart_->setEnabled(!stock::tomrukPiecesOnly(docKind_));
}

// Fills the controls from list_. The total shown is the stored one, not a new sum of the pieces,
// because filling_ keeps piecesChanged() from running; a total typed by hand therefore survives
// reloading.
void TTomrukFrm::showList()
{
    filling_ = true;
    // findData() gives -1 for a key that is not in the box, and qMax turns that into 0, the blank
    // entry.
    account_->setCurrentIndex(qMax(0, account_->findData(list_.CARIREFNO)));
    place_->setText(list_.SEFLIK);
    saleDate_->setDate(list_.SATTARIHI.isValid() ? list_.SATTARIHI : kNoDate);
    saleNo_->setText(list_.SATNOSU);
    price_->setDecimalValue(list_.MT3BEDELI);
    const QString flags[5] = {list_.KERESTE, list_.TOMRUK, list_.MDIREK, list_.TELDIREK,
                              list_.SANAYI};
    for (int i = 0; i < 5; ++i)
        kinds_[i]->setChecked(flags[i] == QLatin1String("E"));
    plate_->setText(list_.NAKPLAKA);
    driver_->setText(list_.NAKADISOYADI);
    freight_->setDecimalValue(list_.NAKTUTARI);
    weighNo_->setText(list_.TARTIFISNO);
    weight_->setDecimalValue(list_.AGIRLIK);
    total_->setDecimalValue(list_.TOPMT3);
    pieces_.emptyTable();
    QVector<QVariantList> rows;
    for (const stock::TomrukPiece& p : list_.pieces)
        rows.append({wholePieces(p.ADET), p.CAP.toVariant(), p.BOY.toVariant()});
    pieces_.appendRows(rows);
    ensureTrailingRow();
    filling_ = false;
}

// Call it with filling_ set, since the append signals a new row. Calling it twice adds nothing:
// with two pieces the first call adds a third, blank row, and the second finds that row and
// returns. A row counts as blank only while all three fields are null, so a typed 0 makes it a
// used row.
void TTomrukFrm::ensureTrailingRow()
{
    // The grid types new pieces into an empty last row.
    const int count = pieces_.recordCount();
    if (count > 0) {
        bool empty = true;
        for (const char* f : {"ADET", "CAP", "BOY"})
            empty =
                empty && pieces_.valueAt(count - 1, pieces_.fieldIndex(QLatin1String(f))).isNull();
        if (empty)
            return;
    }
    pieces_.appendRows({QVariantList{QVariant(), QVariant(), QVariant()}});
}

// Copies the controls into list_, the reverse of showList(). REFNO and loaded are left alone, as
// they have no control and save() still needs them.
void TTomrukFrm::readList()
{
    list_.CARIREFNO = account_->currentData().toInt();
    list_.SEFLIK = place_->text();
    list_.SATTARIHI = saleDate_->date() == kNoDate ? QDate() : saleDate_->date();
    list_.SATNOSU = saleNo_->text();
    list_.MT3BEDELI = price_->decimalValue();
    list_.KERESTE = flag(kinds_[0]->isChecked());
    list_.TOMRUK = flag(kinds_[1]->isChecked());
    list_.MDIREK = flag(kinds_[2]->isChecked());
    list_.TELDIREK = flag(kinds_[3]->isChecked());
    list_.SANAYI = flag(kinds_[4]->isChecked());
    list_.NAKPLAKA = plate_->text();
    list_.NAKADISOYADI = driver_->text();
    list_.NAKTUTARI = freight_->decimalValue();
    list_.TARTIFISNO = weighNo_->text();
    list_.AGIRLIK = weight_->decimalValue();
    list_.TOPMT3 = total_->decimalValue();
    list_.EVRAKTIPI = storedKind();
    list_.EVRAKREFNO = docRefNo_;
    list_.pieces.clear();
    const int adet = pieces_.fieldIndex(QStringLiteral("ADET"));
    const int cap = pieces_.fieldIndex(QStringLiteral("CAP"));
    const int boy = pieces_.fieldIndex(QStringLiteral("BOY"));
    for (int row = 0; row < pieces_.recordCount(); ++row) {
        stock::TomrukPiece p{db::Decimal::fromVariant(pieces_.valueAt(row, adet)),
                             db::Decimal::fromVariant(pieces_.valueAt(row, cap)),
                             db::Decimal::fromVariant(pieces_.valueAt(row, boy))};
        // Drops rows in which everything is zero, such as the blank last row. A row with at least
        // one measure is kept: count 0, diameter 30, length 0 is still saved.
        if (!p.ADET.isZero() || !p.CAP.isZero() || !p.BOY.isZero())
            list_.pieces << p;
    }
}

// Runs after each change to the grid and replaces the total, including one typed by hand. Rows of
// 0.5 and 0.25 give 0.75.
void TTomrukFrm::piecesChanged()
{
    // While the header is being edited its total follows the pieces.
    setEditing(true);
    db::Decimal sum;
    const int m3 = pieces_.fieldIndex(QStringLiteral("M3"));
    for (int row = 0; row < pieces_.recordCount(); ++row)
        sum += db::Decimal::fromVariant(pieces_.valueAt(row, m3));
    // Both the new total and a new blank row emit signals that lead back to the edit handlers.
    filling_ = true;
    total_->setDecimalValue(sum);
    ensureTrailingRow();
    filling_ = false;
}

// Keeps saving and deleting apart: a list being edited can be saved but not deleted, and an
// unedited one can be deleted only if it is stored.
void TTomrukFrm::setEditing(bool editing)
{
    editing_ = editing;
    saveButton_->setEnabled(editing_);
    deleteButton_->setEnabled(!editing_ && stored());
}

void TTomrukFrm::setPiece(int row, const db::Decimal& adet, const db::Decimal& cap,
                          const db::Decimal& boy)
{
    // A row number past the end appends one row, whatever the number: with 3 rows, both 3 and 10
    // write the fourth. On an empty list row 0 already exists as the blank row, so it is edited
    // instead.
    if (row >= pieces_.recordCount()) {
        pieces_.append();
    } else {
        pieces_.moveTo(row);
        pieces_.edit();
    }

    pieces_.setValue(QStringLiteral("ADET"), wholePieces(adet));
    pieces_.setValue(QStringLiteral("CAP"), cap.toVariant());
    pieces_.setValue(QStringLiteral("BOY"), boy.toVariant());
    pieces_.post();
}

// Goes through the box without filling_, so it counts as an edit like typing. The value holds
// until the next change to a piece.
void TTomrukFrm::setTotal(const db::Decimal& total)
{
    total_->setDecimalValue(total);
}

void TTomrukFrm::setPrice(const db::Decimal& price)
{
    price_->setDecimalValue(price);
}

db::Decimal TTomrukFrm::shownTotal() const
{
    return total_->decimalValue();
}

void TTomrukFrm::save()
{
    // The order matters: with nothing to save it returns before the later checks are made, and the
    // boxes are checked before readList() takes their values.
    if (!editing_ || !core::allowSaveRecord(stored()) || !core::typedNumbersTaken(this))
        return;
    readList();
    // The save works on a copy. If it fails, list_ keeps its former key and loaded state, and the
    // window stays in edit state for another try.
    stock::TomrukList saved = list_;
    if (!core::runSave([&] { work_.save(saved); }, core::DoneMessage::Skip))
        return;
    // Must come before setEditing(), which asks stored() whether to enable the delete button.
    // remove() later passes both values on.
    list_.REFNO = saved.REFNO;
    list_.loaded = saved.loaded;
    setEditing(false);
    core::showSaveDone();
}

void TTomrukFrm::remove()
{
    // Unsaved changes block deletion, matching the disabled button.
    if (editing_ || !core::allowDeleteRecord(stored()))
        return;
    if (!core::runDelete([&] { work_.remove(list_.REFNO, list_.loaded); }, core::DoneMessage::Skip))
        return;
    // The window shows a new, empty list for the document.
    list_ = stock::TomrukList{};
    list_.EVRAKTIPI = storedKind();
    list_.EVRAKREFNO = docRefNo_;
    showList();
    setEditing(true);
    core::showDeleteDone();
}

// OK, Escape and the window's close button all end here, so the line values are set whichever way
// the window closes. Returning early keeps it open.
void TTomrukFrm::done(int result)
{
    // Only a list that exists goes into the line; an empty new one would wipe its quantity
    // and price; a total or price the boxes refuse is corrected first.
    if (stored() && !core::typedNumbersTaken(this))
        return;
    if (stored())
        lineValues_ = TomrukLineValues{total_->decimalValue(), price_->decimalValue()};
    else
        lineValues_.reset();
    QDialog::done(result);
}

// The result of exec() is not looked at; what counts is whether a list was stored at closing.
// Without one the caller gets no value and should leave its line as it is.
std::optional<TomrukLineValues> TTomrukFrm::run(QWidget* parent, db::Transaction& companyTr,
                                                stock::DocKind docKind, int docRefNo)
{
    if (docRefNo <= 0)
        return std::nullopt; // never a list for a header that is not saved
    TTomrukFrm w(companyTr, docKind, docRefNo, parent);
    w.exec();
    return w.lineValues();
}
