/*
 * Completes deliveries that sales left short and cancels deliveries already made. refresh() reads
 * the three lists and the stock on hand into members and copies them into the in-memory tables
 * behind the tab grids; it runs again after a delivery or a cancel instead of patching rows. On
 * the two tabs of missing goods F2 opens an entry panel, and focusMoved() holds the focus there
 * until saveEntry() or cancelEntry() closes it. On the delivered tab F3 cancels a row, and a
 * changed note is written at once. For the missing goods, a grid row is looked up in its list by
 * position, so table and list must keep the same order.
 */
#include "trade/ui/TeslimatUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/NumberEditing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These are tab positions and also the index into grids_, the captions, the tables and the print
// titles, so all of them must keep this order.
enum Tab { kMissing = 0, kDelivered = 1, kCarried = 2 };

const QColor kCoverable(192, 220, 192);

// Gives MissingTmp and CarriedTmp the same columns. fillMissing() appends its values by position,
// so a column added or moved here must be added or moved there too.
void missingFields(platform::MemTable& t)
{
    t.addField(QStringLiteral("ETARIHI"), platform::MemFieldType::Date).label =
        QStringLiteral("E.Tarihi");
    t.addField(QStringLiteral("ESERI"), platform::MemFieldType::Text, 4).label =
        QStringLiteral("Seri");
    platform::MemField& no = t.addField(QStringLiteral("EVRAKNO"), platform::MemFieldType::Float);
    no.label = QStringLiteral("No");
    no.displayFormat = QStringLiteral("0");
    t.addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 60).label =
        QStringLiteral("Cari");
    t.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok");
    for (const auto& [name, label] :
         {std::pair{"SATMIK", "Satış Mik."}, std::pair{"EKSIK", "Eksik Mik."},
          std::pair{"BAKIYE", "Bakiye"}}) {
        platform::MemField& f =
            t.addField(QString::fromLatin1(name), platform::MemFieldType::Float);
        // The labels contain Turkish letters and must be read as UTF-8; the field names are plain
        // ASCII.
        f.label = QString::fromUtf8(label);
        f.displayFormat = QStringLiteral(",0.00###");
    }
    t.addField(QStringLiteral("GECENGUN"), platform::MemFieldType::Integer).label =
        QStringLiteral("Geçen Gün");
    // Hidden flag, 1 when the stock on hand covers the row. CoverableDelegate and isCoverable()
    // read it, so the comparison is made in one place, fillMissing().
    t.addField(QStringLiteral("YESIL"), platform::MemFieldType::Integer).visible = false;
}

// An invalid date goes into the table as an empty value, not as an invalid QDate.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Rows whose missing quantity the stock on hand covers are shown light green.
class CoverableDelegate : public QStyledItemDelegate
{
public:
    CoverableDelegate(const platform::MemTable& table, QObject* parent)
        : QStyledItemDelegate(parent), table_(table)
    {
    }

protected:
    // The base class runs first because it sets the background brush from the model and would
    // overwrite a colour set earlier. The row is checked against the table, so an index beyond its
    // records is not looked up.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int field = table_.fieldIndex(QStringLiteral("YESIL"));
        if (index.row() < table_.recordCount() && table_.valueAt(index.row(), field).toInt() == 1)
            option->backgroundBrush = kCoverable;
    }

private:
    // Not owned; the table must live as long as cells are painted.
    const platform::MemTable& table_;
};

} // namespace

// Defines the columns before the grids are given their tables, then builds the widgets and the
// wiring. No data is read yet; the first showEvent() does that.
TTeslimatFrm::TTeslimatFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setObjectName(QStringLiteral("TeslimatFrm"));
    setWindowTitle(QStringLiteral("Eksik Teslimat Tamamlama İşlemleri"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    missingFields(MissingTmp);
    missingFields(CarriedTmp);
    // Only the note of a delivery is editable.
    platform::MemField& day =
        DeliveredTmp.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
    day.label = QStringLiteral("Tarih");
    day.readOnly = true;
    platform::MemField& customer =
        DeliveredTmp.addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 60);
    customer.label = QStringLiteral("Cari");
    customer.readOnly = true;
    platform::MemField& stock =
        DeliveredTmp.addField(QStringLiteral("STOKADI"), platform::MemFieldType::Text, 50);
    stock.label = QStringLiteral("Stok");
    stock.readOnly = true;
    platform::MemField& qty =
        DeliveredTmp.addField(QStringLiteral("TESMIKTAR"), platform::MemFieldType::Float);
    qty.label = QStringLiteral("T. Miktarı");
    qty.displayFormat = QStringLiteral(",0.00###");
    qty.readOnly = true;
    DeliveredTmp.addField(QStringLiteral("ACK"), platform::MemFieldType::Text, 100).label =
        QStringLiteral("Açıklama");
    // Hidden key of the delivery. The note slot and cancelDelivery() find the record by it and not
    // by the row number.
    DeliveredTmp.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Teslimat Tamamlama"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    titles->addWidget(title);
    titles->addWidget(new QLabel(
        QStringLiteral("Satış faturasında belirtilen eksik teslimatların tamamlanması işlemleri"),
        this));
    head->addLayout(titles);
    head->addStretch();
    head->addWidget(makeHideRequestButton(this, this));
    layout->addLayout(head);

    tabs_ = new QTabWidget(this);
    const QStringList captions{QStringLiteral("Eksik Teslimatı Bulunan Satışlar"),
                               QStringLiteral("Satış Sonrası Yapılmış Teslimatlar"),
                               QStringLiteral("Önceki Dönemden Kalan Eksik Teslimatlar")};
    platform::MemTable* tables[] = {&MissingTmp, &DeliveredTmp, &CarriedTmp};
    for (int i = 0; i < 3; ++i) {
        grids_[i] = new DataGrid(this);
        grids_[i]->setObjectName(QStringLiteral("TeslimatGrid%1").arg(i));
        grids_[i]->setTable(tables[i]);
        grids_[i]->setReadOnly(i != kDelivered);
        // DeliveredTmp has no YESIL column, so its grid keeps the default painting.
        if (i != kDelivered)
            grids_[i]->view()->setItemDelegate(new CoverableDelegate(*tables[i], grids_[i]));
        grids_[i]->setColumnWidth(QStringLiteral("UNVANI"), 220);
        grids_[i]->setColumnWidth(QStringLiteral("STOKADI"), 220);
        tabs_->addTab(grids_[i], captions[i]);
    }
    layout->addWidget(tabs_, 1);

    entry_ = new QGroupBox(this);
    entry_->setObjectName(QStringLiteral("EntryGroup"));
    auto* form = new QFormLayout(entry_);
    date_ = new EnterDateEdit(entry_);
    date_->setObjectName(QStringLiteral("EntryDate"));
    account_ = new QLabel(entry_);
    stock_ = new QLabel(entry_);
    quantity_ = new EnterLineEdit(entry_);
    quantity_->setObjectName(QStringLiteral("EntryQuantity"));
    setNumberInput(quantity_, platform::NumberRule::decimal());
    note_ = new EnterLineEdit(entry_);
    note_->setObjectName(QStringLiteral("EntryNote"));
    // Same limit as the ACK column of DeliveredTmp.
    note_->setMaxLength(100);
    form->addRow(QStringLiteral("Tarih"), date_);
    form->addRow(QStringLiteral("Cari"), account_);
    form->addRow(QStringLiteral("Stok"), stock_);
    form->addRow(QStringLiteral("Teslimat Miktarı"), quantity_);
    form->addRow(QStringLiteral("Açıklama"), note_);
    auto* entryButtons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Kaydet"), entry_);
    save->setObjectName(QStringLiteral("EntrySaveBtn"));
    auto* cancel = new QPushButton(QStringLiteral("&Vazgeç"), entry_);
    entryButtons->addWidget(save);
    entryButtons->addWidget(cancel);
    form->addRow(entryButtons);
    // Being hidden is also how focusMoved() knows that no entry is open.
    entry_->hide();
    layout->addWidget(entry_);
    connect(save, &QPushButton::clicked, this, &TTeslimatFrm::saveEntry);
    connect(cancel, &QPushButton::clicked, this, &TTeslimatFrm::cancelEntry);
    // The signal reports focus moves in the whole application, so focusMoved() has to sort out
    // those that concern other windows.
    connect(qApp, &QApplication::focusChanged, this, &TTeslimatFrm::focusMoved);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Yazdır"), this);
    auto* ok = new QPushButton(QStringLiteral("&Tamam"), this);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto* hint = new QLabel(QStringLiteral("F2 - Teslimat Bilgisi Girişi"), status);
    status->addWidget(hint);
    layout->addWidget(status);
    connect(print, &QPushButton::clicked, this, &TTeslimatFrm::print);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(tabs_, &QTabWidget::currentChanged, this, [hint](int tab) {
        hint->setText(tab == kDelivered ? QStringLiteral("F3 - Teslimat İptali")
                                        : QStringLiteral("F2 - Teslimat Bilgisi Girişi"));
    });
    // Both keys are live on all tabs; openEntry() and cancelDelivery() check the current tab
    // themselves.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &TTeslimatFrm::openEntry);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setContext(Qt::WindowShortcut);
    connect(f3, &QShortcut::activated, this, &TTeslimatFrm::cancelDelivery);
    // Only the note is editable; each change is written at once, in its own unit of work.
    connect(&DeliveredTmp, &platform::MemTable::rowChanged, this, [this](int row) {
        // fillDelivered() raises filling_ so that filling the table is not taken for typed notes
        // and written back to the database.
        if (filling_ || row < 0 || row >= delivered_.size())
            return;
        const int refNo =
            DeliveredTmp.valueAt(row, DeliveredTmp.fieldIndex(QStringLiteral("REFNO"))).toInt();
        const QString note =
            DeliveredTmp.valueAt(row, DeliveredTmp.fieldIndex(QStringLiteral("ACK"))).toString();
        if (!core::allowSaveRecord(true))
            return;
        // The list's row is the copy written over; a note written hands back its new state
        // so the next change from this list goes on.
        for (trade::Delivery& d : delivered_)
            if (d.REFNO == refNo)
                core::runSave(
                    [&] { d.loaded = trade::Deliveries::setNote(tr_, refNo, note, d.loaded); },
                    core::DoneMessage::Skip);
    });
    resize(1100, 640);
}

// Reads the lists at the first show only. Hiding and showing the window again keeps the rows it
// had.
void TTeslimatFrm::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        refresh();
    }
    QWidget::showEvent(event);
}

// Builds rows in the column order of missingFields(). A stock absent from onHand_ counts as zero.
// The last value is the coverage flag: 5 missing with 5 on hand gives 1, with 4.5 on hand 0. Each
// row is compared on its own with the full stock, so two rows of the same stock can both be
// flagged although it covers just one of them.
void TTeslimatFrm::fillMissing(platform::MemTable& table, const QList<trade::MissingDelivery>& rows)
{
    const QDate work =
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
    QVector<QVariantList> values;
    for (const trade::MissingDelivery& m : rows) {
        const db::Decimal onHand = onHand_.value(m.STKREFNO);
        values.append({dateValue(m.ETARIHI), m.ESERI, m.EVRAKNO, m.UNVANI, m.STOKADI,
                       m.SATMIK.toVariant(), m.EKSIK.toVariant(), onHand.toVariant(),
                       trade::Deliveries::daysSince(m.ETARIHI, work), m.EKSIK <= onHand ? 1 : 0});
    }
    table.emptyTable();
    table.appendRows(values);
}

// The values follow the column order set up in the constructor, with REFNO last. filling_ stays up
// from the emptying to the last row.
void TTeslimatFrm::fillDelivered()
{
    filling_ = true;
    QVector<QVariantList> values;
    for (const trade::Delivery& d : delivered_)
        values.append(
            {dateValue(d.TARIH), d.UNVANI, d.STOKADI, d.TESMIKTAR.toVariant(), d.ACK, d.REFNO});
    DeliveredTmp.emptyTable();
    DeliveredTmp.appendRows(values);
    filling_ = false;
}

TTeslimatFrm::~TTeslimatFrm()
{
    // Its tables go before ModuleWindow's destructor and reset the grids over them; closing the
    // window in QWidget's destructor moves the focus, whose slot must not be called by then.
    core::silenceWindow(this);
}

// Stock on hand is taken for the default depot at the work date, or today if that is not valid. It
// has to be read before fillMissing(), which compares the rows with it.
void TTeslimatFrm::refresh()
{
    const core::CompanySettingsRecord& cs = core::session().CompanySettings;
    const QDate work =
        core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
    try {
        onHand_ = trade::Deliveries::onHand(tr_, cs.DEFDEPO, work);
        missing_ = trade::Deliveries::missing(tr_);
        carried_ = trade::Deliveries::carriedOver(tr_);
        delivered_ = trade::Deliveries::delivered(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    fillMissing(MissingTmp, missing_);
    fillMissing(CarriedTmp, carried_);
    fillDelivered();
}

// A tab other than kCarried is answered from MissingTmp, so it is meant for the two tabs of
// missing goods. A row outside the table gives false.
bool TTeslimatFrm::isCoverable(int tab, int row) const
{
    const platform::MemTable& t = tab == kCarried ? CarriedTmp : MissingTmp;
    return row >= 0 && row < t.recordCount() &&
           t.valueAt(row, t.fieldIndex(QStringLiteral("YESIL"))).toInt() == 1;
}

// value() returns a default record for a row outside the list, where at() or [] would not allow
// such an index.
trade::MissingDelivery TTeslimatFrm::missingAt(int tab, int row) const
{
    const QList<trade::MissingDelivery>& rows = tab == kCarried ? carried_ : missing_;
    return rows.value(row);
}

// Opens the panel for the selected row. The line is copied into entryLine_, so the entry keeps its
// own line even if refresh() replaces the lists while the panel is open.
void TTeslimatFrm::openEntry()
{
    const int tab = tabs_->currentIndex();
    if (tab == kDelivered)
        return;
    const int row = grids_[tab]->currentRow();
    if (row < 0)
        return;
    // A value of 0 or more marks an open entry; saveEntry() does nothing at -1.
    entryTab_ = tab;
    entryLine_ = missingAt(tab, row);
    entry_->setTitle(tab == kMissing
                         ? QStringLiteral(" Teslimat Girişi ")
                         : QStringLiteral(" Teslimat Girişi (Ö.Dönemden Kalan Eksik Teslimat )  "));
    date_->setDate(core::session().WorkDate.isValid() ? core::session().WorkDate
                                                      : QDate::currentDate());
    account_->setText(entryLine_.UNVANI);
    stock_->setText(entryLine_.STOKADI);
    quantity_->setText(QStringLiteral("0"));
    note_->clear();
    entry_->show();
    // Set before the focus moves, so focusMoved() has a field to return to from the start.
    entryFocus_ = date_;
    date_->setFocus();
}

// Holds the focus in the open panel. Moving from the date to the quantity just remembers the
// quantity box; a click on the grid afterwards sends the focus back to that box. Buttons inside
// the panel count as part of it, so saving and giving up stay reachable.
void TTeslimatFrm::focusMoved(QWidget* from, QWidget* to)
{
    // A null target means that no widget of the application has the focus now, as when the user
    // switches to another program; nothing is pulled back then.
    if (entry_->isHidden() || !to)
        return;
    if (entry_->isAncestorOf(to)) {
        entryFocus_ = to;
        return;
    }
    // Only a field of this window is held off; a message box or another window is not.
    if (to != this && !isAncestorOf(to))
        return;
    // The field just left is where the user was working, so it takes the place of the remembered
    // one.
    if (from && entry_->isAncestorOf(from))
        entryFocus_ = from;
    QWidget* back = entryFocus_ ? entryFocus_.data() : date_;
    // This raises focusChanged again, but with a target inside the panel, so the nested call ends
    // at the branch above and there is no loop.
    back->setFocus();
}

// Also closes the panel after a successful save. Once it is hidden, focusMoved() lets the focus go
// elsewhere.
void TTeslimatFrm::cancelEntry()
{
    entry_->hide();
    entryTab_ = -1;
}

// Checks the typed text, then the quantity against the line, and writes last. The panel closes
// only after a successful write; in the other cases it stays open with what was typed.
void TTeslimatFrm::saveEntry()
{
    if (entryTab_ < 0)
        return;
    // The typed quantity is read exactly from its text; one that does not fit is told.
    const core::NumberField field{QStringLiteral("Teslimat Miktarı")};
    if (!core::typedTextTaken(quantity_->text(), field)) {
        quantity_->setFocus(); // the text stays for correction
        return;
    }
    const db::Decimal q = core::typedNumber(quantity_->text(), field);
    // Judged against entryLine_, the line as it was when the panel opened; deliver() gets the same
    // copy.
    if (const auto refusal = trade::Deliveries::quantityRefusal(entryLine_, q)) {
        core::showRefusal(*refusal);
        return;
    }
    if (!core::runSave([&] {
            trade::Deliveries::deliver(tr_, entryLine_, date_->date(), q, note_->text());
        })) {
        // A refusal may come from what others delivered meanwhile: the rows show it now.
        refresh();
        return;
    }
    cancelEntry();
    refresh();
}

// Works on the selected row of the delivered tab. Tab, row and right are checked before the
// question, so the user is not asked about a cancel that cannot start.
void TTeslimatFrm::cancelDelivery()
{
    if (tabs_->currentIndex() != kDelivered)
        return;
    const int row = grids_[kDelivered]->currentRow();
    if (row < 0 || row >= DeliveredTmp.recordCount())
        return;
    if (!core::allowDeleteRecord(true))
        return;
    if (core::ShowMsgBox(QStringLiteral("BU TESLİMAT İPTAL EDİLECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    const int refNo =
        DeliveredTmp.valueAt(row, DeliveredTmp.fieldIndex(QStringLiteral("REFNO"))).toInt();
    // The state read with the list goes along with the cancel. The note slot renews it in
    // delivered_ after a written note, so a cancel right after a note change uses the newer one.
    core::StoredState loaded;
    for (const trade::Delivery& d : delivered_)
        if (d.REFNO == refNo)
            loaded = d.loaded;
    // The standard done message is skipped because this method shows its own below.
    if (!core::runCancel([&] { trade::Deliveries::cancel(tr_, refNo, loaded); },
                         core::DoneMessage::Skip))
        return;
    core::ShowMsgBox(QStringLiteral("TESLİMAT İPTALİ BAŞARIYLA TAMAMLANDI"),
                     QStringLiteral("Tebrikler"));
    refresh();
}

// Prints the grid of the current tab. The titles are indexed by tab, and the chosen one serves
// both as the heading on the page and as the title passed to the preview.
void TTeslimatFrm::print()
{
    static const QString titles[] = {
        QStringLiteral("EKSİK TESLİMAT LİSTESİ"), QStringLiteral("YAPILMIŞ TESLİMATLAR LİSTESİ"),
        QStringLiteral("ÖNCEKİ DÖNEMDEN KALAN EKSİK TESLİMAT LİSTESİ")};
    const int tab = tabs_->currentIndex();
    GridPrinter printer(*grids_[tab]);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOrientation(QPageLayout::Landscape);
    printer.setTitleLines({titles[tab]});
    printer.preview(this, titles[tab]);
}
