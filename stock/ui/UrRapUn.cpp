/*
 * Lists production per product in a read-only grid and opens a second dialog with the single
 * movements behind the current row. Both windows copy query results into an in-memory table whose
 * field order, set in the constructor, must match the value lists appended later. The opener gives
 * the detail window its own copy of product and period, then calls load() and only then shows it.
 * The detail window also keeps the query rows beside its table, because the grid's delegate asks
 * it for the colour of each cell while painting.
 */
#include "stock/ui/UrRapUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/GridPrinter.h"
#include "stock/StockLookups.h"
#include "stock/ui/AnalysisBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Both texts are escaped before they go into the markup, so a character such as < or & in a title
// shows as itself. The rich text format is set explicitly instead of leaving Qt to detect it.
QLabel* header(QWidget* parent, const QString& title, const QString& subtitle)
{
    auto* label = new QLabel(
        QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), subtitle.toHtmlEscaped()),
        parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Returns the new field by reference so that the caller can set more on it in the same statement,
// as the constructor does with allowNegative for FARKMIKTAR.
platform::MemField& quantityField(platform::MemTable& t, const QString& name, const QString& label)
{
    platform::MemField& f = t.addField(name, platform::MemFieldType::Float);
    f.label = label;
    f.displayFormat = QStringLiteral(",0.0000#");
    return f;
}

// Paints the cells of the detail grid in the colours the window gives.
class DetailColours : public QStyledItemDelegate
{
public:
    // The window is only borrowed, not owned; the parent object is what deletes the delegate.
    DetailColours(const TUrRapDetayFrm* window, QObject* parent)
        : QStyledItemDelegate(parent), window_(window)
    {
    }

protected:
    // The base call must come first: it fills the option from the model, background included, and
    // would overwrite a colour set before it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view's row and column are passed on unchanged, so they have to agree with the row
        // order of the detail list and the field order of the table.
        const QColor colour = window_->cellColour(index.row(), index.column());
        // An invalid colour means no marking and leaves the background the base class chose.
        if (colour.isValid())
            option->backgroundBrush = colour;
    }

private:
    const TUrRapDetayFrm* window_;
};

} // namespace

TUrRapFrm::TUrRapFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("UrRapFrm"));
    setWindowTitle(QStringLiteral("Üretim Analizi"));
    // The product key is hidden from the user but has to stay in the table, because openDetail()
    // reads it from the current row. The seven fields stand in the order in which list() appends
    // its values.
    Sevkler.addField(QStringLiteral("STKREFNO"), platform::MemFieldType::Integer).visible = false;
    Sevkler.addField(QStringLiteral("STOKLOOK"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Ürün");
    quantityField(Sevkler, QStringLiteral("TSEVKMIK"), QStringLiteral("Sevk Miktarı"));
    quantityField(Sevkler, QStringLiteral("TSEVKADET"), QStringLiteral("Sevk Adet"));
    quantityField(Sevkler, QStringLiteral("TDONMIK"), QStringLiteral("Dönüş Miktarı"));
    quantityField(Sevkler, QStringLiteral("TDONADET"), QStringLiteral("Dönüş Adet"));
    quantityField(Sevkler, QStringLiteral("FARKMIKTAR"), QStringLiteral("Fark Miktar"))
        .allowNegative = true;

    from_ = analysis::dateBox(this, QStringLiteral("FromBox"));
    to_ = analysis::dateBox(this, QStringLiteral("ToBox"));
    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("UrRapFrm"), 0, start, end);
    from_->setDate(start);
    to_->setDate(end);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("GroupBox"));
    stock_ = new QComboBox(this);
    stock_->setObjectName(QStringLiteral("StockBox"));
    // If a lookup fails, the error is shown and the window opens with whatever was filled until
    // then.
    try {
        analysis::fillKeyedBox(group_, StockLookups::groups(tr_));
        analysis::fillKeyedBox(stock_, StockLookups::stocks(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    auto* listButton = new QPushButton(QStringLiteral("Listele"), this);
    auto* printButton = new QPushButton(QStringLiteral("Yazdır"), this);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("UrRapGrid"));
    grid_->setTable(&Sevkler);
    grid_->setReadOnly(true);
    grid_->setColumnWidth(QStringLiteral("STOKLOOK"), 260);
    // Only the visibility of the pieces columns depends on this setting; list() fills them either
    // way, so the table keeps the same layout in both cases.
    const bool pieces = core::session().CompanySettings.EBA == 1;
    grid_->setColumnVisible(QStringLiteral("TSEVKADET"), pieces);
    grid_->setColumnVisible(QStringLiteral("TDONADET"), pieces);
    addGridToggleActions(this, grid_);
    auto* detail = new QAction(QStringLiteral("Üretim Analiz Detayı"), this);
    detail->setShortcut(Qt::Key_F11);
    addAction(detail);
    // The action is added twice for two purposes: on the window it makes the F11 shortcut work,
    // and on the view it supplies the context menu, since ActionsContextMenu lists the actions of
    // the widget itself.
    grid_->view()->addAction(detail);
    grid_->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(detail, &QAction::triggered, this, &TUrRapFrm::openDetail);
    connect(listButton, &QPushButton::clicked, this, &TUrRapFrm::list);
    connect(printButton, &QPushButton::clicked, this, &TUrRapFrm::print);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this), 0, 0);
    boxes->addWidget(from_, 0, 1);
    boxes->addWidget(to_, 0, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Stok Grubu"), this), 1, 0);
    boxes->addWidget(group_, 1, 1, 1, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Stok"), this), 2, 0);
    boxes->addWidget(stock_, 2, 1, 1, 2);
    boxes->addWidget(listButton, 2, 3);
    boxes->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header(this,
                             QStringLiteral("Üretim Analizi ( Bu Raporda Standart Dışı Üretimler "
                                            "Gösterilmez )"),
                             QStringLiteral("Ürünlerin Üretim Miktarları ve Detayları")));
    layout->addLayout(boxes);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(760, 560);
}

void TUrRapFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The two pieces columns need room; the window grows once, at its first show.
    if (!widened_ && core::session().CompanySettings.EBA == 1) {
        // Show events come again after the window was hidden. From the constructor's width of 760
        // the first show gives 940; without the flag a second one would give 1120.
        widened_ = true;
        resize(width() + 180, height());
    }
}

void TUrRapFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

void TUrRapFrm::setGroup(int groupRefNo)
{
    analysis::setBoxKey(group_, groupRefNo);
}

void TUrRapFrm::setStock(int stockRefNo)
{
    analysis::setBoxKey(stock_, stockRefNo);
}

// The rows are gathered completely before the table is emptied, so a failed query leaves the
// former list in the grid.
void TUrRapFrm::list()
{
    stock::ProductionFilter filter;
    // A key of 0 means that nothing is chosen in the box; the same test decides in
    // printTitleLines() whether a criterion is named.
    filter.groupRefNo = analysis::boxKey(group_);
    filter.stockRefNo = analysis::boxKey(stock_);
    QVector<QVariantList> values;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (const stock::ProductionAnalysisRow& r :
             stock::productionAnalysis(tr_, from_->date(), to_->date(), filter))
            values.append({r.STKREFNO, r.STOKLOOK, r.TSEVKMIK.toVariant(), r.TSEVKADET.toVariant(),
                           r.TDONMIK.toVariant(), r.TDONADET.toVariant(),
                           r.FARKMIKTAR.toVariant()});
    } catch (const db::DbError& e) {
        // The wait cursor is taken back before the error is shown, and the early return keeps the
        // restore below from running a second time.
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    Sevkler.emptyTable();
    Sevkler.appendRows(values);
}

// The period line is always present, while group and stock appear only when chosen. For March 2024
// without other criteria there are two lines, the second reading "Tarih Aralığı :01.03.2024 -
// 31.03.2024".
QStringList TUrRapFrm::printTitleLines() const
{
    QStringList lines{
        QStringLiteral("Miktarsal Üretim Analizi"),
        QStringLiteral("Tarih Aralığı :") + from_->date().toString(QStringLiteral("dd.MM.yyyy")) +
            QStringLiteral(" - ") + to_->date().toString(QStringLiteral("dd.MM.yyyy"))};
    if (analysis::boxKey(group_) != 0)
        lines << QStringLiteral("Stok Grubu : ") + group_->currentText();
    if (analysis::boxKey(stock_) != 0)
        lines << QStringLiteral("Stok : ") + stock_->currentText();
    return lines;
}

void TUrRapFrm::print()
{
    // The printer works on the grid itself and not on the table behind it, and the title lines
    // must be set before the preview starts.
    GridPrinter printer(*grid_);
    printer.setTitleLines(printTitleLines());
    printer.preview(this, windowTitle());
}

// Does nothing when no row is current, which is the case for an empty list. Otherwise the product
// comes from the current row and the period from the date boxes as they stand now.
void TUrRapFrm::openDetail()
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    TUrRapDetayFrm::Options product;
    // The grid's row number is used directly as the table's row number, while the columns are
    // looked up by name and so do not depend on the field order.
    product.productRefNo =
        Sevkler.valueAt(row, Sevkler.fieldIndex(QStringLiteral("STKREFNO"))).toInt();
    product.productName =
        Sevkler.valueAt(row, Sevkler.fieldIndex(QStringLiteral("STOKLOOK"))).toString();
    product.from = from_->date();
    product.to = to_->date();
    TUrRapDetayFrm detail(tr_, product, this);
    // The constructor reads no data, so load() has to run before exec(). exec() blocks until the
    // window is closed, which lets the detail window live on the stack and share this window's
    // transaction.
    detail.load();
    detail.exec();
}

// Keeps its own copy of the options, so the period used for marking cannot change while the window
// is open.
TUrRapDetayFrm::TUrRapDetayFrm(db::Transaction& tr, const Options& detail, QWidget* parent)
    : QDialog(parent), tr_(tr), detail_(detail)
{
    setObjectName(QStringLiteral("UrRapDetayFrm"));
    setWindowTitle(QStringLiteral("Üretim Analizi Detayı"));
    auto dateField = [this](const QString& name, const QString& label) {
        platform::MemField& f = AnalizTmp.addField(name, platform::MemFieldType::Date);
        f.label = label;
    };
    auto textField = [this](const QString& name, const QString& label) {
        AnalizTmp.addField(name, platform::MemFieldType::Text, 4).label = label;
    };
    // The format is a parameter because slip numbers and quantities are both Float fields: the
    // numbers use the plain "0", the quantities the format with decimals.
    auto numberField = [this](const QString& name, const QString& label, const QString& format) {
        platform::MemField& f = AnalizTmp.addField(name, platform::MemFieldType::Float);
        f.label = label;
        f.displayFormat = format;
    };
    // The first four fields belong to the order and the last four to its result. load() appends
    // its values in exactly this order, and cellColour() compares column numbers with positions in
    // it.
    dateField(QStringLiteral("STARIH"), QStringLiteral("Sevk Tarihi"));
    textField(QStringLiteral("SEVKSERI"), QStringLiteral("Sevk Seri"));
    numberField(QStringLiteral("SEVKNO"), QStringLiteral("Sevk No"), QStringLiteral("0"));
    numberField(QStringLiteral("SMIKTAR"), QStringLiteral("Sevk Miktar"),
                QStringLiteral(",0.0000#"));
    dateField(QStringLiteral("DTARIH"), QStringLiteral("Son. Tarihi"));
    textField(QStringLiteral("DONSERI"), QStringLiteral("Son. Seri"));
    numberField(QStringLiteral("DONNO"), QStringLiteral("Son. No"), QStringLiteral("0"));
    numberField(QStringLiteral("DMIKTAR"), QStringLiteral("Son. Miktar"),
                QStringLiteral(",0.0000#"));

    product_ = new QLabel(this);
    product_->setObjectName(QStringLiteral("ProductLabel"));
    auto* notice = new QLabel(QStringLiteral("Dikkat, Sadece Sonuç Fişi veya Sevk Fişi Verilen "
                                             "Tarih Aralığına Giren Üretimlerin\n Tarih "
                                             "Aralığına Girmeyen Miktarları Sarı ile "
                                             "Gösterilmiştir. "),
                              this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("UrRapDetayGrid"));
    grid_->setTable(&AnalizTmp);
    grid_->setReadOnly(true);
    // A view does not take ownership of its item delegate, so the delegate gets the view as its
    // parent and is deleted with it.
    grid_->view()->setItemDelegate(new DetailColours(this, grid_->view()));
    addGridToggleActions(this, grid_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product_);
    layout->addWidget(grid_, 1);
    layout->addWidget(notice);
    resize(820, 420);
}

// Fills the label, the detail list and the table from the stored options. Unlike the list of the
// main window, a failed query here ends with an empty grid, because the code goes on after the
// message with no rows.
void TUrRapDetayFrm::load()
{
    product_->setText(detail_.productName);
    try {
        // The list is replaced before the table, so that cellColour() already finds the new rows
        // when the grid repaints after the append.
        details_ = stock::productionDetail(tr_, detail_.productRefNo, detail_.from, detail_.to);
    } catch (const db::DbError& e) {
        // When the query throws, the assignment has not taken place; without the clear, rows of an
        // earlier load would be shown again.
        details_.clear();
        core::showError(e);
    }
    QVector<QVariantList> values;
    // One table row is made per list entry and in the same order. cellColour() relies on this when
    // it uses a grid row as an index into the list.
    for (const stock::ProductionDetailRow& r : details_)
        values.append(
            {r.STARIH, r.SEVKSERI, r.SEVKNO, r.SMIKTAR, r.DTARIH, r.DONSERI, r.DONNO, r.DMIKTAR});
    AnalizTmp.emptyTable();
    AnalizTmp.appendRows(values);
}

// For a period of 1 to 31 March, an order of 27 February with a result on 10 March gets a yellow
// SMIKTAR cell and seven grey ones. If the result were dated 3 April as well, DMIKTAR would also
// be yellow and six cells grey.
QColor TUrRapDetayFrm::cellColour(int row, int column) const
{
    // The row comes from the view, so it is checked against the list; a row without an entry there
    // gets no colour.
    if (row < 0 || row >= details_.size())
        return {};
    const stock::ProductionDetailRow& r = details_[row];
    const int orderQuantity = AnalizTmp.fieldIndex(QStringLiteral("SMIKTAR"));
    const int resultQuantity = AnalizTmp.fieldIndex(QStringLiteral("DMIKTAR"));
    // An order is tested only against the start of the period and a result only against its end.
    const bool orderMarked = r.orderOutside(detail_.from);
    const bool resultMarked = r.resultOutside(detail_.to);
    // This test must come before the grey one, because a marked quantity cell meets both
    // conditions.
    if ((orderMarked && column == orderQuantity) || (resultMarked && column == resultQuantity))
        return QColor(Qt::yellow);
    if (orderMarked || resultMarked)
        return QColor(Qt::lightGray);
    // A default QColor is invalid, which the delegate takes as leaving the cell alone.
    return {};
}
