/*
 * Lists the uninvoiced waybills of one account for one kind, sales or purchase, with their total.
 * rebuild is the only place that reads them: it fills the memory table behind the grid, total_ and
 * the label, and runs on the first showing and whenever a kind is chosen. The report takes its
 * rows and total from that same memory, so printing does not query the waybills again.
 */
#include "trade/ui/IrsBakiyeUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/ReportPreviewing.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/Report.h"
#include "stock/StockDocKind.h"
#include "trade/UninvoicedWaybills.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// ",0.00;(,0.00)": a negative total in brackets.
QString totalText(const db::Decimal& value)
{
    // The value is negated before it is formatted, so the brackets hold the amount without a
    // minus: -50 becomes 50 with two decimals in brackets. Zero counts as not negative.
    return value < db::Decimal()
               ? QStringLiteral("(") + platform::formatFixed(-value, 2) + QStringLiteral(")")
               : platform::formatFixed(value, 2);
}

} // namespace

TIrsBakiye::TIrsBakiye(db::Transaction& tr, int cariRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), cariRefNo_(cariRefNo)
{
    setObjectName(QStringLiteral("IrsBakiye"));
    setWindowTitle(QStringLiteral("Bakiyeli İrsaliye Listesi"));
    setWindowFlags(windowFlags() | Qt::Tool);
    // The order of these fields is the order in which rebuild lists the values of a row; a field
    // added or moved here has to be added or moved there too.
    IrsBakiyeTmp.addField(QStringLiteral("IRTARIHI"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    IrsBakiyeTmp.addField(QStringLiteral("IRSERI"), platform::MemFieldType::Text, 4).label =
        QStringLiteral("Seri");
    platform::MemField& no =
        IrsBakiyeTmp.addField(QStringLiteral("IRNO"), platform::MemFieldType::Float);
    no.label = QStringLiteral("No");
    no.displayFormat = QStringLiteral("0");
    platform::MemField& amount =
        IrsBakiyeTmp.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Float);
    amount.label = QStringLiteral("Tutar");
    amount.displayFormat = QStringLiteral(",0.00");

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("İrsaliye Listesi"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(
        new QLabel(QStringLiteral("Seçilen Cariye Ait İrsaliyeler ve Bakiye Toplamı"), this));
    auto* head = new QHBoxLayout;
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("KindCombo"));
    // The kind travels as the entry's data, so kind() gets it back whatever the entry's text or
    // position is.
    for (const stock::DocKind kind :
         {stock::DocKind::SatisIrsaliyesi, stock::DocKind::AlisIrsaliyesi})
        kind_->addItem(stock::docKindText(kind), static_cast<int>(kind));
    head->addWidget(new QLabel(QStringLiteral("İrsaliye Tipi"), this));
    head->addWidget(kind_);
    head->addStretch();
    layout->addLayout(head);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("IrsBakiyeGrid"));
    grid_->setTable(&IrsBakiyeTmp);
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    auto* bottom = new QHBoxLayout;
    auto* printButton = new QPushButton(QStringLiteral("Listeyi Yazdır"), this);
    printButton->setObjectName(QStringLiteral("PrintBtn"));
    bottom->addWidget(printButton);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    totalLabel_ = new QLabel(this);
    totalLabel_->setObjectName(QStringLiteral("TotalLabel"));
    totalLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalLabel_->setMinimumWidth(120);
    totalLabel_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bottom->addWidget(totalLabel_);
    layout->addLayout(bottom);
    // The button itself has no key; this action, added to the dialog, makes F8 print from anywhere
    // in the window.
    auto* printAction = new QAction(QStringLiteral("Listeyi Yazdır"), this);
    printAction->setShortcut(QKeySequence(Qt::Key_F8));
    printAction->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction);
    connect(printAction, &QAction::triggered, this, &TIrsBakiye::print);
    connect(printButton, &QPushButton::clicked, this, &TIrsBakiye::print);
    // activated is raised by the user's choice only. setKind changes the box from code and
    // therefore calls rebuild itself, without the list being read twice.
    connect(kind_, QOverload<int>::of(&QComboBox::activated), this, [this] { rebuild(); });
    resize(560, 480);
    totalLabel_->setText(totalText(db::Decimal()));
}

// The waybills are read when the dialog first appears, not in the constructor, and the list starts
// with the sales waybills. Shown again later, it keeps its kind and rows.
void TIrsBakiye::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        setKind(stock::DocKind::SatisIrsaliyesi);
    }
    QDialog::showEvent(event);
}

stock::DocKind TIrsBakiye::kind() const
{
    return static_cast<stock::DocKind>(kind_->currentData().toInt());
}

void TIrsBakiye::setKind(stock::DocKind kind)
{
    // A kind the box does not offer gives -1 and falls back to the first entry, the sales
    // waybills. rebuild then asks kind(), so the list agrees with the box even then.
    kind_->setCurrentIndex(qMax(0, kind_->findData(static_cast<int>(kind))));
    rebuild();
}

// Reads first and replaces afterwards: the table, total_ and the label are touched only once the
// read has succeeded, so they stay in step with each other when it fails.
void TIrsBakiye::rebuild()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<trade::UninvoicedWaybill> rows;
    try {
        rows = trade::UninvoicedWaybills::list(tr_, cariRefNo_, kind());
    } catch (const db::DbError& e) {
        // The override cursor must be taken off on both ways out, and here before the error box,
        // which would otherwise wait for an answer under a wait cursor.
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    QVector<QVariantList> values;
    // A waybill without a valid date gets an empty value in the date column.
    for (const trade::UninvoicedWaybill& w : rows)
        values.append({w.IRTARIHI.isValid() ? QVariant(w.IRTARIHI) : QVariant(), w.IRSERI, w.IRNO,
                       w.TUTAR.toVariant()});
    IrsBakiyeTmp.emptyTable();
    IrsBakiyeTmp.appendRows(values);
    // The sum is made from the rows as read and not from the table, whose amount column is a
    // Float.
    total_ = trade::UninvoicedWaybills::sum(rows);
    totalLabel_->setText(totalText(total_));
    QApplication::restoreOverrideCursor();
}

// The account's name is looked up at this point, while the rows and the total are those of the
// last rebuild. The template finds each value by the name given here, so a renamed variable or
// dataset has to be renamed in "irsbakiye.fr3" as well.
bool TIrsBakiye::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("irsbakiye.fr3"),
        [&](Report& report) {
            report.data().setVariable(QStringLiteral("Cari"),
                                      lookups::accountName(tr_, cariRefNo_));
            report.data().setVariable(QStringLiteral("IrsaliyeTipi"), stock::docKindText(kind()));
            report.data().setVariable(QStringLiteral("Toplam"), total_.toVariant());
            report.data().setDataset(QStringLiteral("frxDBDataset1"),
                                     ReportDataset::fromMemTable(IrsBakiyeTmp));
        },
        error);
}

void TIrsBakiye::print()
{
    // The preview is given the way to build the report, so the button and F8 both go through
    // buildReport.
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
