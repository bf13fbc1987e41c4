/*
 * Lists the cheques, notes and instalments that fall due in a date range, shows their total and
 * prints them. The mode is fixed at construction and chooses the texts, the help page, the default
 * range and what is asked of finance::expectedItems. A change of date or account leads to
 * refresh(), which fills items_ and derives the table rows and the total from it. The report is
 * built from the same items_ and total_, so it prints what was last listed without reading the
 * items again. The filling_ flag holds back listing while several inputs are being set.
 */
#include "finance/ui/BeklenenUn.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/PeriodWindow.h"
#include "core/ui/ReportPreviewing.h"
#include "finance/ui/FormParts.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QStatusBar>

TBeklenenFrm::TBeklenenFrm(db::Transaction& tr, int paymentMode, QWidget* parent)
    : QDialog(parent), PaymentMode(paymentMode), tr_(tr)
{
    const bool payments = PaymentMode == finance::ExpectedPayments;
    setObjectName(QStringLiteral("BeklenenFrm"));
    setWindowTitle(payments ? QStringLiteral("Yapılacak Ödeme Raporları")
                            : QStringLiteral("Yapılacak Tahsilat Raporları"));
    setHelpContext(this, payments ? 1084 : 1083);

    struct F
    {
        const char* name;
        platform::MemFieldType type;
        const char* label;
        int size;
        const char* format;
    };
    // The order here is the order of the values in the rows that refresh() appends, so a field
    // added or moved here must be moved there too.
    const F fields[] = {
        {"TARIH", platform::MemFieldType::Date, "Vade Tarihi", 0, ""},
        {"EVRAKTIPI", platform::MemFieldType::Text, "Evrak Tipi", 6, ""},
        {"CARIREFNO", platform::MemFieldType::Integer, "", 0, ""},
        {"CARI", platform::MemFieldType::Text, "Cari", 50, ""},
        {"TUTAR", platform::MemFieldType::Float, "Tutar", 0, ",0.00"},
    };
    for (const F& f : fields) {
        // Field names are plain ASCII, while the labels go through fromUtf8 because such texts may
        // hold Turkish letters.
        platform::MemField& m = rows_.addField(QString::fromLatin1(f.name), f.type, f.size);
        m.label = QString::fromUtf8(f.label);
        m.displayFormat = QString::fromLatin1(f.format);
        m.readOnly = true;
    }
    // The account's key stays in the table with its row, but the clerk sees the title in CARI
    // instead.
    rows_.setFieldVisible(QStringLiteral("CARIREFNO"), false);

    from_ = new EnterDateEdit(this);
    from_->setObjectName(QStringLiteral("BasTarih"));
    to_ = new EnterDateEdit(this);
    to_->setObjectName(QStringLiteral("SonTarih"));
    account_ = new EnterComboBox(this);
    account_->setObjectName(QStringLiteral("Cari"));
    account_->setMinimumWidth(280);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("BeklenenGrid"));
    grid_->setTable(&rows_);
    grid_->setReadOnly(true);
    grid_->setColumnWidth(QStringLiteral("CARI"), 320);
    grid_->markDesignedLayout();
    totalLabel_ = new QLabel(this);
    totalLabel_->setObjectName(QStringLiteral("Toplam"));
    totalLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(
        payments ? QStringLiteral("Yapılacak Ödeme Raporu")
                 : QStringLiteral("Yapılacak Tahsilat Raporu"),
        payments ? QStringLiteral("Vade Tarihi Verilen Aralığa Giren ve Henüz Ödenmemiş Çek ve "
                                  "Senetler")
                 : QStringLiteral("Vade Tarihi Verilen Aralığa Giren ve Henüz Tahsil Edilmemiş "
                                  "Çek,Senet ve Taksitler"),
        this));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(from_);
    top->addWidget(to_);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Cari"), this));
    top->addWidget(account_);
    top->addStretch(1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(top);
    body->addWidget(grid_, 1);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    totals->addWidget(totalLabel_);
    body->addLayout(totals);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels({QStringLiteral("F8 - Raporu Yazdır")}, this));

    auto* printAction = new QAction(QStringLiteral("Raporu Yazdır"), this);
    printAction->setObjectName(QStringLiteral("RaporuYazdir"));
    printAction->setShortcut(Qt::Key_F8);
    // With the window context F8 works whichever control of this window has the focus.
    printAction->setShortcutContext(Qt::WindowShortcut);
    connect(printAction, &QAction::triggered, this, &TBeklenenFrm::print);
    addAction(printAction);
    addGridToggleActions(this, grid_);
    // The right-click menu is made of the actions added to this window, so the print action shows
    // up there as well.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    resize(820, 600);

    filling_ = true;
    try {
        // The account list serves twice: it fills the box, and titles_ keeps key to title so that
        // refresh() and the report can name an item's account without another query. If the read
        // fails, the error is shown and the window still opens; an account missing from titles_
        // then has an empty title.
        const KeyChoices accounts = accountChoices(tr_);
        for (const auto& a : accounts)
            titles_.insert(a.first, a.second);
        fillKeyChoices(account_, accounts, true);
    } catch (const std::exception& e) {
        core::showError(e);
    }
    // Payments and collections ask for their default range under different names, so the two modes
    // are not mixed up.
    core::showDefaultRange(
        payments ? QStringLiteral("BeklenenFrm1") : QStringLiteral("BeklenenFrm"), 0, from_, to_);
    filling_ = false;
    // The signals are connected after the box and the dates have got their first values, so
    // opening the window lists once, through the refresh() at the end, and not once for every
    // value set.
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                refresh();
        });
    connect(account_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            refresh();
    });
    refresh();
}

QDate TBeklenenFrm::startDate() const
{
    return from_->date();
}

QDate TBeklenenFrm::endDate() const
{
    return to_->date();
}

// Sets both dates under filling_ and lists once at the end. Without the flag the first setDate
// would already list, with the new start and the old end.
void TBeklenenFrm::setRange(const QDate& from, const QDate& to)
{
    filling_ = true;
    from_->setDate(from);
    to_->setDate(to);
    filling_ = false;
    refresh();
}

void TBeklenenFrm::setAccount(int account)
{
    chooseKey(account_, account); // the box's change lists again
}

// Reads the items for the current inputs, then rebuilds the table and the total from them. The
// three are replaced together, so the grid, the total and a later print agree.
void TBeklenenFrm::refresh()
{
    // With an invalid date nothing is read and the earlier list stays as it is.
    if (!from_->date().isValid() || !to_->date().isValid())
        return;
    try {
        items_ = finance::expectedItems(tr_, PaymentMode, from_->date(), to_->date(),
                                        chosenKey(account_));
    } catch (const std::exception& e) {
        // After a failed read the list is emptied, so that rows of the earlier range do not stand
        // under the new dates; the total is then that of an empty list.
        items_.clear();
        core::showError(e);
    }
    // The values follow the order of the fields in the constructor: date, document type, account
    // key, title, amount.
    QVector<QVariantList> rows;
    for (const finance::ExpectedItem& i : items_)
        rows.append(
            {i.TARIH, i.EVRAKTIPI, i.CARIREFNO, titles_.value(i.CARIREFNO), i.TUTAR.toVariant()});
    rows_.emptyTable();
    rows_.appendRows(rows);
    total_ = finance::expectedTotal(items_);
    totalLabel_->setText(platform::formatFixed(total_, 2));
}

// Fills the template from the last listing. The variables are set by the names used here, so
// renaming one here has to go with a change in Beklenen.FRF.
bool TBeklenenFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("Beklenen.FRF"),
        [&](Report& report) {
            ReportData& d = report.data();
            d.setVariable(QStringLiteral("Tip"), PaymentMode);
            d.setVariable(QStringLiteral("BasTarih"), from_->date());
            d.setVariable(QStringLiteral("SonTarih"), to_->date());
            // CariSec tells the template whether the list is for one account: key 25 gives 1, key
            // 0 (every account) gives 0.
            d.setVariable(QStringLiteral("CariSec"), chosenKey(account_) > 0 ? 1 : 0);
            d.setVariable(QStringLiteral("Toplam"), total_.toVariant());
            // The template's heading follows the mode; it cannot choose between texts itself.
            d.setObjectText(QStringLiteral("Baslik"),
                            PaymentMode == finance::ExpectedPayments
                                ? QStringLiteral("YAPILACAK ÖDEMELER RAPORU")
                                : QStringLiteral("YAPILACAK TAHSİLATLAR RAPORU"));
            // The column names and the values appended below are matched by position, so both
            // lists have to change together.
            ReportDataset rows({QStringLiteral("TARIH"), QStringLiteral("EVRAKTIPI"),
                                QStringLiteral("CARIREFNO"), QStringLiteral("CARI"),
                                QStringLiteral("TUTAR")});
            for (const finance::ExpectedItem& i : items_)
                rows.appendRow({i.TARIH, i.EVRAKTIPI, i.CARIREFNO, titles_.value(i.CARIREFNO),
                                i.TUTAR.toDouble()});
            d.setDataset(QStringLiteral("Beklenen"), rows);
        },
        error);
}

void TBeklenenFrm::print()
{
    // The window title is passed along with the builder, so it names payments or collections as
    // the mode does.
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
