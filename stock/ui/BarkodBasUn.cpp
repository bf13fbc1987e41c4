/*
 * Collects the stocks to be labelled in a grid and sends them to a label printer or to a sheet
 * report preview. A barcode typed in the grid and a stock picked from the list both end in
 * setStock, which loads the stock into the row, redraws it and sees that an empty typing row
 * follows. rows_ holds the data behind the grid, row for row, and filling_ marks the code's own
 * cell writes so that the change handler skips them. Both print runs check the number boxes first,
 * then read the label layout, and take their data from stocks().
 */
#include "stock/ui/BarkodBasUn.h"

#include "core/IniFile.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "designer/ui/OpenReportDesigner.h"
#include "platform/NumberFormat.h"
#include "platform/PplaLabelPrinter.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"
#include "stock/ui/BarkodAyarUn.h"
#include "stock/ui/StkListUn.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The order must match the header labels and the cells list in showRow, where the list index is
// used as the column number.
enum Column { ColBarcode, ColName, ColPrice, ColCopies };

// A static inside a function is built on first use, so the factory is ready even for a call made
// while other statics are being set up. It starts empty, which makePrinter takes as the wish for
// the default printer.
TBarkodBasFrm::PrinterFactory& printerFactory()
{
    static TBarkodBasFrm::PrinterFactory factory;
    return factory;
}

// Each run gets a printer object of its own. Without a factory the destination is read from the
// settings every time, so a changed INI file counts from the next run on.
std::unique_ptr<platform::LabelPrinter> makePrinter()
{
    if (printerFactory())
        return printerFactory()();
    return std::make_unique<platform::PplaLabelPrinter>(labelPrinterDestination());
}

// The copies per stock and the first label's number: counts a run takes as whole numbers, so
// what is typed must fit one.
const core::NumberField kCopiesField{QStringLiteral("Her Stok İçin Basım Miktarı"),
                                     platform::NumberRule::decimal(), 9};
// A position on one sheet: no A4 label sheet holds a thousand labels, and every position before
// it becomes a blank label, so a mistyped large number would build millions of them.
const core::NumberField kStartField{QStringLiteral("Başlangıç Etiket No"),
                                    platform::NumberRule::whole(), 3};

} // namespace

QString labelPrinterDestination()
{
    core::IniFile ini;
    // An INI file that cannot be loaded and one without the key lead to the same device, so the
    // two default texts have to stay equal.
    if (!ini.load(core::programPath(QStringLiteral("CFG/PARAMS.INI"))))
        return QStringLiteral("/dev/usb/lp0");
    return ini.readString(QStringLiteral("Barkod Yazıcı"), QStringLiteral("Cihaz"),
                          QStringLiteral("/dev/usb/lp0"));
}

// The factory is shared by every window of the process; passing an empty function brings the
// default printer back.
void TBarkodBasFrm::setPrinterFactory(PrinterFactory factory)
{
    printerFactory() = std::move(factory);
}

TBarkodBasFrm::TBarkodBasFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("BarkodBasFrm"));
    setWindowTitle(QStringLiteral("Barkod Basım İşlemi"));
    setHelpContext(this, 1023);
    auto* layout = new QVBoxLayout(this);

    auto* menu = new QMenuBar(this);
    QMenu* m = menu->addMenu(QStringLiteral("İşlemler"));
    QAction* settings = m->addAction(QStringLiteral("Barkod Basım Ayarları"));
    settings->setShortcut(QKeySequence(Qt::Key_F8));
    QAction* list = m->addAction(QStringLiteral("Stok Listesi"));
    list->setShortcut(QKeySequence(Qt::Key_F10));
    // Adding the actions to the dialog as well as to the menu ties the keys to the window itself,
    // whichever of its widgets has the focus.
    for (QAction* a : {settings, list}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(settings, &QAction::triggered, this, &TBarkodBasFrm::openSettings);
    connect(list, &QAction::triggered, this, &TBarkodBasFrm::pickStock);
    layout->setMenuBar(menu);

    auto* title = new QLabel(QStringLiteral("Barkod Basım İşlemleri"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(
        new QLabel(QStringLiteral("Seçilen Stoklara Ait Barkod Etiketlerinin Basım İşlemi"), this));

    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("BarkodGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Barkod"), QStringLiteral("Stok Adı"),
                                      QStringLiteral("Satış Fiyatı"),
                                      QStringLiteral("Basım Adet")});
    grid_->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    grid_->setItemDelegateForColumn(ColCopies,
                                    new NumberItemDelegate(platform::NumberRule::whole(), grid_));
    layout->addWidget(grid_, 1);
    // itemChanged fires for the program's own setText and setItem calls as well as for typing, so
    // without the filling_ test showRow would start a barcode lookup for the text it has just
    // written. The row test keeps the handler within rows_ when the grid has a row the list does
    // not.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->row() >= rows_.size())
            return;
        if (item->column() == ColBarcode)
            barcodeEntered(item->row(), item->text().trimmed());
        else if (item->column() == ColCopies)
            takeCopies(item);
    });

    auto* stockCopies = new QHBoxLayout;
    stockCopies->addWidget(new QLabel(QStringLiteral("Basım Adetlerine"), this));
    copiesFromStock_ = new QCheckBox(QStringLiteral("Stok Miktarlarını Getir"), this);
    copiesFromStock_->setChecked(true);
    stockCopies->addWidget(copiesFromStock_);
    stockCopies->addStretch(1);
    layout->addLayout(stockCopies);

    auto* groups = new QHBoxLayout;
    auto* labelGroup = new QGroupBox(QStringLiteral(" Barkod Yazıcı Basım İşlemi "), this);
    auto* lg = new QVBoxLayout(labelGroup);
    auto* lgRow = new QHBoxLayout;
    lgRow->addWidget(new QLabel(QStringLiteral("Her Stok İçin Basım Miktarı"), labelGroup));
    copies_ = new QLineEdit(QStringLiteral("1"), labelGroup);
    copies_->setObjectName(QStringLiteral("BasimMiktari"));
    // A fraction is taken (and rounded up), so the box takes decimals.
    setNumberInput(copies_, kCopiesField.rule);
    core::guardTypedNumber(copies_, kCopiesField);
    lgRow->addWidget(copies_);
    lgRow->addWidget(new QLabel(QStringLiteral("Satır"), labelGroup));
    auto* labelPrint = new QPushButton(QStringLiteral("Yazdır"), labelGroup);
    labelPrint->setObjectName(QStringLiteral("BarkodYaziciYazdir"));
    lgRow->addWidget(labelPrint);
    lg->addLayout(lgRow);
    lg->addWidget(new QLabel(QStringLiteral("( Doğrudan Barkod Yazıcıya Gönderme )"), labelGroup));
    connect(labelPrint, &QPushButton::clicked, this, &TBarkodBasFrm::printOnLabelPrinter);
    groups->addWidget(labelGroup);

    auto* sheetGroup = new QGroupBox(QStringLiteral(" Windows Yazıcısı Basım İşlemi "), this);
    auto* sg = new QVBoxLayout(sheetGroup);
    auto* sgRow = new QHBoxLayout;
    sgRow->addWidget(new QLabel(QStringLiteral("Başlangıç Etiket No :"), sheetGroup));
    startNo_ = new QLineEdit(QStringLiteral("1"), sheetGroup);
    startNo_->setObjectName(QStringLiteral("BaslangicEtiketNo"));
    setNumberInput(startNo_, kStartField.rule);
    core::guardTypedNumber(startNo_, kStartField, core::TypedKind::Whole);
    sgRow->addWidget(startNo_);
    auto* designButton = new QPushButton(QStringLiteral("Tasarım"), sheetGroup);
    auto* sheetPrint = new QPushButton(QStringLiteral("Yazdır"), sheetGroup);
    sheetPrint->setObjectName(QStringLiteral("WindowsYaziciYazdir"));
    sgRow->addWidget(designButton);
    sgRow->addWidget(sheetPrint);
    sg->addLayout(sgRow);
    sg->addWidget(
        new QLabel(QStringLiteral("( Windows Sürücüsünü Kullanarak Yazdırma )"), sheetGroup));
    connect(designButton, &QPushButton::clicked, this, &TBarkodBasFrm::design);
    connect(sheetPrint, &QPushButton::clicked, this, &TBarkodBasFrm::printOnSheets);
    groups->addWidget(sheetGroup);
    layout->addLayout(groups);

    auto* close = new QPushButton(QStringLiteral("Tamam"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    auto* status = new QStatusBar(this);
    status->addWidget(new QLabel(QStringLiteral("F10 - Stok Listesi"), status));
    status->addWidget(new QLabel(QStringLiteral("F8 - Barkod Basım Ayarları"), status));
    layout->addWidget(status);

    resize(760, 520);
    // The grid opens with one empty row, so a barcode can be typed at once.
    ensureTypingRow();
}

QList<stock::BarcodeLabelStock> TBarkodBasFrm::stocks() const
{
    QList<stock::BarcodeLabelStock> out;
    for (const stock::BarcodeLabelStock& s : rows_) {
        // A row counts by its stock key, so one whose typed barcode has found no stock yet is left
        // out along with the typing row.
        if (s.STKREFNO > 0)
            out << s;
    }
    return out;
}

void TBarkodBasFrm::ensureTypingRow()
{
    // Calling this again is harmless: a row is added only when the list is empty or its last row
    // holds a stock. Filling the last of three rows gives a fourth, while changing the first of
    // them adds nothing.
    if (!rows_.isEmpty() && rows_.last().STKREFNO <= 0)
        return;
    // The list grows before the grid does, so each grid row already has its data when it is drawn.
    rows_ << stock::BarcodeLabelStock{};
    filling_ = true;
    grid_->setRowCount(rows_.size());
    filling_ = false;
    // showRow sets and clears filling_ itself, and the flag does not nest, so the call comes after
    // the block above has ended.
    showRow(rows_.size() - 1);
}

void TBarkodBasFrm::showRow(int row)
{
    const stock::BarcodeLabelStock& s = rows_[row];
    // Price and copies stay blank without a stock, so that the typing row does not show zeros.
    const bool stock = s.STKREFNO > 0;
    const QStringList cells{
        s.BARKOD, s.STOKADI,
        stock ? platform::formatNumber(s.SFIYAT, QStringLiteral(",0.00####")) : QString(),
        stock ? platform::formatNumber(s.BASIMADET, QStringLiteral(",0")) : QString()};
    filling_ = true;
    for (int c = 0; c < cells.size(); ++c) {
        // The row may be shown from inside the change signal of its own cell: the items are
        // kept and their texts set, never replaced under the signal.
        QTableWidgetItem* item = grid_->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            // Only the barcode and the copies can be typed; name and price come with the stock.
            // The flags are set once, before the item joins the grid.
            if (c == ColName || c == ColPrice)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == ColPrice || c == ColCopies)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
    filling_ = false;
}

void TBarkodBasFrm::takeCopies(QTableWidgetItem* item)
{
    const QTableWidgetItem* header = grid_->horizontalHeaderItem(ColCopies);
    // The field takes its name from the column's header, so a refusal names the column as the user
    // sees it.
    const core::NumberField field{header ? header->text() : QString(),
                                  platform::NumberRule::whole()};
    const QString text = item->text();
    // The row's number changes only when the text is accepted. With 5 copies in the row, an
    // accepted 12 is stored as 12; a refused text leaves 5 in the row, puts 5 back in the cell and
    // then opens the editor again on what was typed.
    if (core::typedTextTaken(text, field, core::TypedKind::Whole)) {
        rows_[item->row()].BASIMADET = core::typedWhole(text, field);
        return;
    }
    // Without the flag this setText would come back through itemChanged into takeCopies.
    filling_ = true;
    item->setText(platform::formatNumber(rows_[item->row()].BASIMADET, QStringLiteral(",0")));
    filling_ = false;
    core::reopenForCorrection(grid_, item->row(), ColCopies, text);
}

void TBarkodBasFrm::barcodeEntered(int row, const QString& barcode)
{
    // An emptied cell starts no lookup, and the row keeps what it holds.
    if (row < 0 || row >= rows_.size() || barcode.isEmpty())
        return;
    try {
        const auto stock = BarcodeLabels::stockByBarcode(tr_, barcode);
        if (!stock) {
            // The typed barcode stays in the cell.
            rows_[row].BARKOD = barcode;
            core::ShowMsgBox(QStringLiteral("BU BARKODLU ÜRÜN BULUNAMADI"),
                             QStringLiteral("DİKKAT"));
            return;
        }
        // A barcode of the stock already in the row reloads nothing, so copies typed by hand
        // survive.
        if (*stock != rows_[row].STKREFNO)
            setStock(row, *stock);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
}

void TBarkodBasFrm::setStock(int row, int stockRefNo)
{
    if (row < 0 || row >= rows_.size())
        return;
    try {
        const auto s = BarcodeLabels::stockRow(tr_, stockRefNo, copiesFromStock_->isChecked(),
                                               core::session().WorkDate);
        // A key that yields no record leaves the row as it was.
        if (!s)
            return;
        // Saved before the whole row is overwritten. With 3 copies in the row, a loaded count of 0
        // leaves 3, while a loaded count of 12 replaces it.
        const int keptCopies = rows_[row].BASIMADET;
        rows_[row] = *s;
        // The copies are set from the stock on hand only when there is some.
        if (rows_[row].BASIMADET <= 0)
            rows_[row].BASIMADET = keptCopies;
        showRow(row);
        // If the row was the typing row it now holds a stock, so a new empty row has to follow it.
        ensureTypingRow();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
}

void TBarkodBasFrm::pickStock()
{
    const std::optional<int> stock = TStkListFrm::pickStock(tr_, this);
    if (!stock)
        return;
    // The current row is the target, so a pick there replaces the stock it holds. With no current
    // row (-1) the stock goes into the last row, which is the typing row.
    int row = grid_->currentRow();
    if (row < 0 || row >= rows_.size())
        row = rows_.size() - 1;
    setStock(row, *stock);
}

void TBarkodBasFrm::openSettings()
{
    // The dialog is built inside the try, so a database error raised while it is being set up is
    // shown here. Nothing is handed back, because each label run reads the layout anew.
    try {
        TBarkodAyarFrm settings(tr_, this);
        settings.exec();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
}

void TBarkodBasFrm::printOnLabelPrinter()
{
    // A refused number ends the run before the layout is read or a printer is made.
    if (!core::typedNumbersTaken(this))
        return;
    stock::BarcodeLabelLayout layout;
    try {
        // No layout row means a default layout and the run goes on, whereas a failed read ends it
        // with nothing printed.
        layout = BarcodeLabels::readLayout(tr_).value_or(stock::BarcodeLabelLayout{});
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    std::unique_ptr<platform::LabelPrinter> printer = makePrinter();
    const stock::LabelRunResult r = BarcodeLabels::printOnLabelPrinter(
        *printer, layout, stocks(), core::typedNumberOf(copies_).toDouble());
    if (!r.message.isEmpty())
        core::ShowMsgBox(r.message, QStringLiteral("Dikkat"));
}

bool TBarkodBasFrm::buildSheetReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("BarkodA4.Frf"),
        [&](Report& report) {
            // An empty box starts at the first label, as 1 does.
            const int start = core::typedWholeOf(startNo_);
            // The labels are built from the grid as it stands when this callback runs. A start of
            // 4 puts three blank labels before the first stock's.
            report.data().setDataset(QStringLiteral("TmpA4"),
                                     BarcodeLabels::sheetLabels(stocks(), start));
        },
        error);
}

void TBarkodBasFrm::printOnSheets()
{
    if (!core::typedNumbersTaken(this))
        return;
    // Although the values are not needed, a failed read still ends the sheet run before the
    // preview.
    try {
        BarcodeLabels::readLayout(tr_); // read as the sheet run always did; its values are unused
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // The builder hands its error text and result on to the preview, which is why buildSheetReport
    // shows no message of its own.
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildSheetReport(report, error);
    });
}

void TBarkodBasFrm::design()
{
    // This must stay the same template name that buildSheetReport fills, or the user would edit a
    // layout that is never printed.
    openReportDesigner(this, core::programFolder(), QStringLiteral("BarkodA4.Frf"));
}
