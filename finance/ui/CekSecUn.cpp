/*
 * Lets the user pick from the cheques or notes that a bordereau of a given kind and account may
 * take. reload() fills cheques_ and the grid in the same order, so a grid row is an index into
 * cheques_. Selecting rows refreshes the summary, while the button and a double-click store the
 * REFNO values and accept the dialog. pickCheques() and pickNote() run it modally and read those
 * values afterwards, so a cancelled dialog gives an empty result.
 */
#include "finance/ui/CekSecUn.h"

#include "core/Clock.h"
#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "finance/BordereauEditor.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DateBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace finance::portfolio;

TCekSecFrm::TCekSecFrm(db::Transaction& tr, int bordroKind, int cariRefNo, QWidget* parent,
                       Family family)
    : QDialog(parent), tr_(tr), family_(family), bordroKind_(bordroKind), cariRefNo_(cariRefNo)
{
    const bool note = family_ == Family::Note;
    // prepare() asks for the default dates under this name, so cheques and notes are looked up
    // separately.
    setObjectName(note ? QStringLiteral("SenetSecFrm") : QStringLiteral("CekSecFrm"));
    setWindowTitle(note ? QStringLiteral("Senet Listesi") : QStringLiteral("Çek Listesi"));
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (QDateEdit* d : {from_, to_})
        setUpDateBox(d);
    // reload() fills its cells in the order of these two lists, with the amount at index 6 for
    // cheques and 2 for notes. Change both places together.
    const QStringList columns{QStringLiteral("Vade Tarihi"),    QStringLiteral("Çek No"),
                              QStringLiteral("Banka"),          QStringLiteral("Şube"),
                              QStringLiteral("Bank. Hesap No"), QStringLiteral("Çek Tipi"),
                              QStringLiteral("Tutar"),          QStringLiteral("Son Pozisyonu")};
    const QStringList noteColumns{QStringLiteral("Vade Tarihi"), QStringLiteral("Senet No"),
                                  QStringLiteral("Tutar"),       QStringLiteral("Senet Tipi"),
                                  QStringLiteral("Asıl Borçlu"), QStringLiteral("Son Pozisyonu")};
    grid_ = new QTableWidget(0, (note ? noteColumns : columns).size(), this);
    grid_->setObjectName(QStringLiteral("ChequeGrid"));
    grid_->setHorizontalHeaderLabels(note ? noteColumns : columns);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(note ? QAbstractItemView::SingleSelection
                                 : QAbstractItemView::ExtendedSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    count_ = new QLabel(this);
    total_ = new QLabel(this);
    days_ = new QLabel(this);
    date_ = new QLabel(this);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("OkButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Vade Tarihi Aralığı"), this));
    top->addWidget(from_);
    top->addWidget(to_);
    top->addStretch();
    // One note is taken by double-click: the selection summary and "Tamam" are cheque only.
    auto* summaryBox = new QWidget(this);
    summaryBox->setVisible(!note);
    // This layout belongs to summaryBox, so every widget added to it becomes a child of that box.
    // Hiding the box for notes therefore hides the figures and the button together.
    auto* summary = new QGridLayout(summaryBox);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->addWidget(new QLabel(QStringLiteral("Seçilen Çek Sayısı"), this), 0, 0);
    summary->addWidget(count_, 0, 1);
    summary->addWidget(new QLabel(QStringLiteral("Seçilen Çek Toplamı"), this), 0, 2);
    summary->addWidget(total_, 0, 3);
    summary->addWidget(new QLabel(QStringLiteral("Ortalama Gün"), this), 1, 0);
    summary->addWidget(days_, 1, 1);
    summary->addWidget(new QLabel(QStringLiteral("Ortalama Tarih"), this), 1, 2);
    summary->addWidget(date_, 1, 3);
    summary->addWidget(ok, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(summaryBox);
    resize(760, 460);

    // Connected after the date boxes are set up, so the constructor runs no query; the first one
    // comes from prepare() or setRange().
    connect(from_, &QDateEdit::dateChanged, this, &TCekSecFrm::reload);
    connect(to_, &QDateEdit::dateChanged, this, &TCekSecFrm::reload);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &TCekSecFrm::updateSummary);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { takeRow(row); });
    connect(ok, &QPushButton::clicked, this, &TCekSecFrm::takeSelection);
}

void TCekSecFrm::prepare()
{
    if (prepared_)
        return;
    prepared_ = true;
    QDate from, to;
    core::GetDefaultDateRange(objectName(), 1, from, to);
    // setRange() does the listing, so the two dates lead to one query here too.
    setRange(from, to);
}

void TCekSecFrm::showEvent(QShowEvent* event)
{
    prepare();
    QDialog::showEvent(event);
}

void TCekSecFrm::setRange(const QDate& from, const QDate& to)
{
    // A range given before the first show survives it, because prepare() then returns at once.
    prepared_ = true;
    // Without the blockers, setting the first date would query the new start with the old end
    // before the second date is in place.
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(from);
    to_->setDate(to);
    reload();
}

void TCekSecFrm::reload()
{
    // Emptied first, so a failed query shows its message and leaves an empty grid, with nothing
    // from the old range left to pick.
    cheques_.clear();
    try {
        cheques_ = finance::PortfolioStore(tr_, family_)
                       .eligible(bordroKind_, cariRefNo_, from_->date(), to_->date());
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    const QSignalBlocker block(grid_);
    // Selection is held by row number. If row 1 stayed selected over a reload, it would now mark
    // whichever cheque comes second in the new list. The blocked signals keep updateSummary() from
    // running until the grid is complete.
    grid_->clearSelection();
    grid_->setRowCount(cheques_.size());
    for (int row = 0; row < cheques_.size(); ++row) {
        const finance::Instrument& i = cheques_[row];
        const QString due = i.VADTARIHI.toString(QStringLiteral("dd.MM.yyyy"));
        const QString amount = platform::formatFixed(i.TUTAR, 2);
        const QStringList cells =
            family_ == Family::Note
                ? QStringList{due, i.NUMBER, amount, i.TYPE, i.ASILBORCLU, i.POZISYON}
                : QStringList{due,         i.NUMBER, i.BANKA, i.SUBE,
                              i.BANKHESNO, i.TYPE,   amount,  i.POZISYON};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (cells[c] == amount && c == (family_ == Family::Note ? 2 : 6))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, c, item);
        }
    }
    updateSummary();
}

QList<int> TCekSecFrm::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, so rows clicked as 4, 1, 3 come back as 1, 3, 4. This
    // is what puts the picked cheques in list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TCekSecFrm::updateSummary()
{
    const QList<int> rows = selectedRows();
    QList<QPair<QDate, db::Decimal>> values;
    db::Decimal sum;
    for (int row : rows) {
        const db::Decimal amount = cheques_[row].TUTAR;
        values.append({cheques_[row].VADTARIHI, amount});
        sum += amount;
    }
    // Days are counted from today's date, and the date label below adds them to the same day. When
    // no average can be formed the last one stays, starting from 0.
    if (const std::optional<int> days = finance::averageDueDays(values, core::Clock::today()))
        averageDays_ = *days;
    count_->setText(QString::number(rows.size()));
    total_->setText(platform::formatFixed(sum, 2));
    days_->setText(QString::number(averageDays_));
    date_->setText(
        core::Clock::today().addDays(averageDays_).toString(QStringLiteral("dd.MM.yyyy")));
}

QString TCekSecFrm::summaryText() const
{
    return count_->text() + QLatin1Char('|') + total_->text() + QLatin1Char('|') + days_->text() +
           QLatin1Char('|') + date_->text();
}

QList<int> TCekSecFrm::pickCheques(db::Transaction& tr, QWidget* parent, int bordroKind,
                                   int cariRefNo)
{
    TCekSecFrm picker(tr, bordroKind, cariRefNo, parent);
    // The result of exec() need not be checked: pickedCheques_ is filled only where the dialog is
    // also accepted. An empty list can mean cancelled or accepted with nothing selected.
    picker.exec();
    return picker.pickedCheques();
}

std::optional<int> TCekSecFrm::pickNote(db::Transaction& tr, QWidget* parent, int bordroKind,
                                        int cariRefNo)
{
    TCekSecFrm picker(tr, bordroKind, cariRefNo, parent, Family::Note);
    picker.exec();
    return picker.pickedNote();
}

bool TCekSecFrm::takeSelection()
{
    const QList<int> rows = selectedRows();
    if (family_ == Family::Note)
        return false; // notes are taken one by one with a double-click
    // Exactly MaxPicked rows still pass; one more is refused. The dialog then stays open with the
    // selection intact, so the user can reduce it.
    if (rows.size() > MaxPicked) {
        core::ShowMsgBox(texts(Family::Cheque).tooManyPicked, QStringLiteral("DİKKAT"));
        return false;
    }
    pickedCheques_.clear();
    for (const int row : rows)
        pickedCheques_ << cheques_[row].REFNO;
    // Reached with no row selected as well: the window closes with an empty pick and the method
    // returns true.
    accept();
    return true;
}

void TCekSecFrm::takeRow(int row)
{
    // The method is public, so the row is checked here and not left to the grid's signal.
    if (row < 0 || row >= cheques_.size())
        return;
    if (family_ == Family::Note) {
        // The window closes even when the key is 0, and the caller then gets the same empty result
        // as after a cancel.
        const int refNo = cheques_[row].REFNO;
        pickedNote_ = refNo > 0 ? std::optional<int>(refNo) : std::nullopt; // no key is no pick
        accept();
        return;
    }
    // Replaces the whole pick with this one cheque, whatever other rows are selected.
    pickedCheques_ = {cheques_[row].REFNO};
    accept();
}
