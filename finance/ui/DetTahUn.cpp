/*
 * Builds a tabbed dialog that gathers cash, card, cheque, promissory note and voucher amounts for
 * one account and posts them together. Grid cells stay plain text while the clerk types. Each
 * change to the cash box or a grid item reads the amounts again through summaryParts() and
 * rebuilds the summary table, while entries() turns the same cells into a
 * finance::DetailedCollection only when collect() asks for it. Both ways go through amountCell(),
 * so a text refused in one is refused in the other. collect() checks the typed numbers, reads the
 * entries, asks the posting for a refusal and only then posts; the dialog closes when it returns
 * true.
 */
#include "finance/ui/DetTahUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/InstalmentStore.h"
#include "finance/PosMachines.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/WindowKeys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A fixed grid size: no code here adds rows later, so one collection takes at most 12 entries of
// each kind.
const int kRows = 12; // rows each grid offers; empty ones are not entries

// The columns in numberColumns get a number editor with the same rule that amountCell() reads
// with, so typing and reading agree on the format. The delegates are children of the table and go
// with it.
QTableWidget* makeGrid(const QStringList& captions, const QList<int>& numberColumns,
                       QWidget* parent)
{
    auto* t = new EnterTableWidget(kRows, captions.size(), parent);
    t->setHorizontalHeaderLabels(captions);
    t->horizontalHeader()->setStretchLastSection(true);
    for (int c : numberColumns)
        t->setItemDelegateForColumn(c, new NumberItemDelegate(platform::NumberRule{false, 2}, t));
    return t;
}

// QTableWidget has no item for a cell that was never filled, so item() gives null there. That
// reads as an empty string, the same as a cell holding only blanks.
QString cell(const QTableWidget* t, int row, int column)
{
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// An empty cell is no entry; a text that is no amount or does not fit is refused
// (core::RefusalError) and stays in the cell.
db::Decimal amountCell(const QTableWidget* t, int row, int column)
{
    return core::typedCellNumber(t, row, column, {QString(), platform::NumberRule{false, 2}});
}

// A due date is typed as a date box takes it ("01.08.2026", "1.8.2026", "01082026").
QDate dateCell(const QTableWidget* t, int row, int column)
{
    return platform::parseTypedDate(cell(t, row, column));
}

// Adds in whole hundredths, so no binary fraction creeps into the total: 12.50 and 0.75 become
// 1250 + 75 = 1325, which is 13.25. One refused cell throws out of the whole sum, so callers get a
// complete total or none.
db::Decimal columnSum(const QTableWidget* t, int column)
{
    qint64 sum = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        sum += amountCell(t, r, column).scaled(2);
    return db::Decimal::fromHundredths(sum);
}

} // namespace

// The pages, the row choices and the summary table are built first and the change signals
// connected last, so refreshSummary() can't run before every widget it reads exists. Options is
// kept as a copy, so the opener's object need not outlive the call.
TDetTahFrm::TDetTahFrm(db::Transaction& tr, const Options& collection, QWidget* parent)
    : QDialog(parent), tr_(tr), collection_(collection)
{
    setObjectName(QStringLiteral("DetTahFrm"));
    setWindowTitle(QStringLiteral("Detaylı Tahsilat"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeaderBand(
        QStringLiteral("Birden Çok Tipde Tahsilat"),
        QStringLiteral("Aynı Cariye Ait Birden Çok Ödeme Yöntemi İle Tahsilat İşlemleri"), this));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("Unvani"));
    layout->addWidget(title_);

    auto* tabs = new QTabWidget(this);
    auto* cashPage = new QWidget(tabs);
    auto* cashLayout = new QVBoxLayout(cashPage);
    auto* cashRow = new QHBoxLayout;
    cash_ = new EnterMoneyEdit(cashPage);
    cash_->setObjectName(QStringLiteral("NakitTutar"));
    core::guardTypedNumber(cash_, {QStringLiteral("Nakit Tutar")});
    cashRow->addWidget(new QLabel(QStringLiteral("Nakit Tutar"), cashPage));
    cashRow->addWidget(cash_);
    cashRow->addStretch();
    cashLayout->addLayout(cashRow);
    cashLayout->addWidget(new QLabel(QStringLiteral("Kredi Kartı"), cashPage));
    cards_ = makeGrid(
        {QStringLiteral("Pos Makinesi"), QStringLiteral("Taksit Miktarı"), QStringLiteral("Tutar")},
        {2}, cashPage);
    cards_->setObjectName(QStringLiteral("KartGrid"));
    cashLayout->addWidget(cards_, 1);
    tabs->addTab(cashPage, QStringLiteral("Nakit ve Kredi Kartı"));

    // The column order is a contract: entries() and summaryParts() read cells by position, with
    // the amount here in column 3. Moving a caption means changing the number column given to
    // makeGrid() and the indexes in both methods.
    cheques_ = makeGrid({QStringLiteral("Vade"), QStringLiteral("Banka"), QStringLiteral("Şube"),
                         QStringLiteral("Tutar"), QStringLiteral("Hesap No"),
                         QStringLiteral("Keşide Yeri"), QStringLiteral("Çek No"),
                         QStringLiteral("Asıl Borçlu")},
                        {3}, tabs);
    cheques_->setObjectName(QStringLiteral("CekGrid"));
    tabs->addTab(cheques_, QStringLiteral("Çek Girişi"));
    // Here the amount sits in column 2 and the number before it, unlike the cheque grid, so the
    // two can't share one reading loop in entries().
    notes_ = makeGrid({QStringLiteral("Vade"), QStringLiteral("Senet No"), QStringLiteral("Tutar"),
                       QStringLiteral("Asıl Borçlu")},
                      {2}, tabs);
    notes_->setObjectName(QStringLiteral("SenetGrid"));
    tabs->addTab(notes_, QStringLiteral("Senet Girişi"));
    voucher_ = makeGrid(
        {QStringLiteral("Karşı Cari"), QStringLiteral("Tutar"), QStringLiteral("Açıklama")}, {1},
        tabs);
    voucher_->setObjectName(QStringLiteral("DekontGrid"));
    tabs->addTab(voucher_, QStringLiteral("Dekont"));

    // The choices of the card and voucher rows.
    QList<finance::PosMachine> machines;
    core::NamedKeys accounts;
    // A database error is shown but doesn't stop the window from opening. The machines are read
    // first, so if that read fails the accounts aren't read either and both kinds of box offer
    // just their blank choice; cash, cheques and notes can still be typed.
    try {
        machines = finance::PosStore(tr_).machinesByName();
        accounts = lookups::accountsByName(tr_);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Each row gets its own boxes, set as cell widgets, and the key travels as the item's data.
    // The blank first choice carries key 0, which is what entries() hands on when nothing was
    // picked.
    for (int r = 0; r < kRows; ++r) {
        auto* pos = new QComboBox(cards_);
        pos->addItem(QString(), 0);
        for (const finance::PosMachine& m : machines)
            pos->addItem(m.ADI, m.REFNO);
        cards_->setCellWidget(r, 0, pos);
        auto* count = new QComboBox(cards_);
        cards_->setCellWidget(r, 1, count);
        // Refills the instalment choices for the row's machine. The old text is looked up again
        // after the refill: a count the new machine also offers stays selected, otherwise the
        // first choice is taken. With the blank machine no rates are read and instalmentTexts()
        // gets an empty list. The lambda captures the row's two boxes by value, so each row keeps
        // to its own pair.
        const auto fillCounts = [this, pos, count] {
            const QString kept = count->currentText();
            count->clear();
            QList<finance::PosRate> rates;
            if (pos->currentData().toInt() > 0)
                rates = finance::PosStore(tr_).rates(pos->currentData().toInt());
            count->addItems(finance::instalmentTexts(rates));
            const int i = count->findText(kept);
            count->setCurrentIndex(i < 0 ? 0 : i);
        };
        connect(pos, QOverload<int>::of(&QComboBox::currentIndexChanged), this, fillCounts);
        // The connection reacts only to a change of index, and the blank machine was selected
        // before it was made, so the first fill has to be called directly.
        fillCounts();
        auto* other = new QComboBox(voucher_);
        other->addItem(QString(), 0);
        for (const core::NamedKey& a : accounts)
            other->addItem(a.name, a.refNo);
        voucher_->setCellWidget(r, 0, other);
    }

    summary_ = new QTableWidget(0, 2, this);
    summary_->setObjectName(QStringLiteral("TahsilatOzeti"));
    summary_->setHorizontalHeaderLabels(
        {QStringLiteral("Tahsilat Tipi"), QStringLiteral("Toplam Tutar")});
    summary_->horizontalHeader()->setStretchLastSection(true);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_->setMaximumWidth(320);
    auto* middle = new QHBoxLayout;
    middle->addWidget(tabs, 1);
    auto* summaryColumn = new QVBoxLayout;
    summaryColumn->addWidget(new QLabel(QStringLiteral("Tahsilat Özeti"), this));
    summaryColumn->addWidget(summary_, 1);
    middle->addLayout(summaryColumn);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    auto* collectButton = new QPushButton(QStringLiteral("Tahsil Et"), this);
    collectButton->setObjectName(QStringLiteral("TahsilEtBtn"));
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("VazgecBtn"));
    buttons->addStretch();
    buttons->addWidget(collectButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A false result keeps the dialog open with all entries in place, whether a number was
    // refused, the posting declined or the write failed.
    connect(collectButton, &QPushButton::clicked, this, [this] {
        if (collect())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cash_, &EnterDoubleEdit::valueChanged, this, &TDetTahFrm::refreshSummary);
    // itemChanged also fires for text columns such as the bank, so the summary is rebuilt then
    // too. Picking from a machine, instalment or account box changes no item and so doesn't
    // trigger it; the totals don't depend on those boxes.
    for (QTableWidget* t : {cards_, cheques_, notes_, voucher_})
        connect(t, &QTableWidget::itemChanged, this, &TDetTahFrm::refreshSummary);
    resize(1100, 560);
}

void TDetTahFrm::showEvent(QShowEvent* event)
{
    // Its opener shows it itself: the window sets up its keys (platform/ui/WindowKeys) the first
    // time, so Enter moves on from its boxes.
    if (!keysSetUp_) {
        keysSetUp_ = true;
        setUpWindowKeys(this);
    }
    QDialog::showEvent(event);
    // Read at each showing, not in the constructor, so the name is the one the database holds when
    // the window appears.
    title_->setText(lookups::accountName(tr_, collection_.cariRefNo));
}

void TDetTahFrm::refreshSummary()
{
    if (core::holdsRefusedNumber(cash_))
        return; // told on leaving the box
    // The parts are collected in full before the table is cleared, so a refused cell leaves the
    // previous summary standing instead of a half-filled one.
    QList<QPair<QString, db::Decimal>> parts;
    // A refused cell is told and keeps the text for correction.
    if (!core::tellIfRefused([&] { parts = summaryParts(); }))
        return;
    summary_->setRowCount(0);
    for (const auto& p : parts) {
        // Means of payment without a positive total get no line, so with only 100.00 cash typed
        // the summary has a single row.
        if (p.second.scaled(2) <= 0)
            continue;
        const int row = summary_->rowCount();
        summary_->insertRow(row);
        summary_->setItem(row, 0, new QTableWidgetItem(p.first));
        auto* amount = new QTableWidgetItem(platform::formatFixed(p.second, 2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summary_->setItem(row, 1, amount);
    }
}

// The order of this list is the order of the summary's rows. The number beside each grid is its
// amount column and must follow the captions given in the constructor.
QList<QPair<QString, db::Decimal>> TDetTahFrm::summaryParts() const
{
    return {
        {QStringLiteral("Nakit"), cash_->decimalValue()},
        {QStringLiteral("Kredi Kartı"), columnSum(cards_, 2)},
        {QStringLiteral("Çek"), columnSum(cheques_, 3)},
        {QStringLiteral("Senet"), columnSum(notes_, 2)},
        {QStringLiteral("Dekont"), columnSum(voucher_, 1)},
    };
}

// Only reads the widgets and writes nothing, so it may be called at any time. A refused amount
// throws core::RefusalError and no partial collection is returned; collect() wraps the call for
// that reason.
finance::DetailedCollection TDetTahFrm::entries() const
{
    finance::DetailedCollection c;
    c.cariRefNo = collection_.cariRefNo;
    // The collection is dated with the session's work date, not the computer's clock.
    c.workDate = core::session().WorkDate;
    c.allocateInstalments = collection_.allocateInstalments;
    c.cash = cash_->decimalValue();
    for (int r = 0; r < cards_->rowCount(); ++r) {
        const db::Decimal amount = amountCell(cards_, r, 2);
        // The amount decides whether a row is an entry. A machine picked without an amount is
        // passed over, and so is an amount of 0.00; the later loops apply the same test, so a due
        // date or bank typed alone is dropped too.
        if (amount.scaled(2) <= 0)
            continue;
        const auto* pos = qobject_cast<QComboBox*>(cards_->cellWidget(r, 0));
        const auto* count = qobject_cast<QComboBox*>(cards_->cellWidget(r, 1));
        // A missing machine isn't judged here: key 0 goes into the entry as it is, with the
        // instalment count as the text shown in the box.
        c.cards.append({pos ? pos->currentData().toInt() : 0,
                        count ? count->currentText() : QString(), amount});
    }
    for (int r = 0; r < cheques_->rowCount(); ++r) {
        const db::Decimal amount = amountCell(cheques_, r, 3);
        if (amount.scaled(2) <= 0)
            continue;
        finance::Instrument i;
        i.VADTARIHI = dateCell(cheques_, r, 0);
        i.BANKA = cell(cheques_, r, 1);
        i.SUBE = cell(cheques_, r, 2);
        i.TUTAR = core::RoundedMoney(amount);
        i.BANKHESNO = cell(cheques_, r, 4);
        i.KESIDEYERI = cell(cheques_, r, 5);
        i.NUMBER = cell(cheques_, r, 6);
        i.ASILBORCLU = cell(cheques_, r, 7);
        c.cheques.append(i);
    }
    for (int r = 0; r < notes_->rowCount(); ++r) {
        const db::Decimal amount = amountCell(notes_, r, 2);
        if (amount.scaled(2) <= 0)
            continue;
        finance::Instrument i;
        i.VADTARIHI = dateCell(notes_, r, 0);
        i.NUMBER = cell(notes_, r, 1);
        i.TUTAR = core::RoundedMoney(amount);
        i.ASILBORCLU = cell(notes_, r, 3);
        c.notes.append(i);
    }
    for (int r = 0; r < voucher_->rowCount(); ++r) {
        const db::Decimal amount = amountCell(voucher_, r, 1);
        if (amount.scaled(2) <= 0)
            continue;
        const auto* other = qobject_cast<QComboBox*>(voucher_->cellWidget(r, 0));
        // The description is cut to its first 30 characters without telling the clerk; an account
        // left blank goes on as 0.
        c.voucher.append(
            {other ? other->currentData().toInt() : 0, amount, cell(voucher_, r, 2).left(30)});
    }
    return c;
}

// Each step may stop the run, and the order matters: number boxes are checked before entries()
// reads them, and the entries are complete before any posting begins.
bool TDetTahFrm::collect()
{
    // One run at a time: a second press while one is being written does nothing.
    if (posting_)
        return false;
    if (!core::typedNumbersTaken(this))
        return false;
    finance::DetailedCollection c;
    // A refused cell is told and keeps the text for correction.
    if (!core::tellIfRefused([&] { c = entries(); }))
        return false;
    // Set only after the checks that return early, so none of them can leave the flag on and block
    // every later press.
    posting_ = true;
    finance::DetailedCollectionPosting posting(tr_);
    // On an error nothing of this run stays; the entries stay for another try.
    const bool done = core::runSave(
        [&] {
            // The refusal is asked for before post(), so a declined collection is told to the
            // clerk with nothing posted; returning false marks the run as not done.
            if (const auto refused = posting.refusal(c)) {
                core::showRefusal(*refused);
                return false;
            }
            posting.post(c);
            return true;
        },
        core::DoneMessage::Skip);
    // Cleared whatever the outcome, so the clerk can correct the entries and press again.
    // runSave() was told to skip its own done message, which is shown below once the flag is off.
    posting_ = false;
    if (done)
        core::showSaveDone();
    return done;
}
