/*
 * Takes a file of current accounts into an editable grid and creates the accounts from what the
 * grid holds afterwards. loadFile() parses the file and showRows() lays it out, with the text
 * columns in the order of textFields() and the two balances behind them. createAccounts() goes the
 * other way: gridRows() turns the cells back into import rows, and finance::cariimport::run takes
 * them with today's date. lineNumbers_ runs beside the grid rows, so an amount refused after
 * editing is still reported with its line in the file.
 */
#include "finance/ui/CarAlUn.h"

#include "core/AmountOverflow.h"
#include "core/Clock.h"
#include "core/MsgBox.h"
#include "core/ui/ImportFileBox.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The balance columns stand right after the fourteen text columns 0 to 13. The numbers have to fit
// the header labels and the length of textFields(), or texts and amounts would overwrite each
// other.
constexpr int ColBorc = 14;
constexpr int ColAlacak = 15;

// Text cells take no more than their column keeps.
class WidthDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The column number is used directly as an index into textFields(), so this delegate must
        // not edit the two amount columns, which lie beyond the texts.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(finance::cariimport::textFields().at(index.column()).width);
        return editor;
    }
};

QString amountText(const std::optional<db::Decimal>& v)
{
    // A missing amount becomes an empty cell, which amountOf() reads back as missing, so it does
    // not turn into a zero on its way through the grid.
    return v ? platform::formatFixed(*v, 2) : QString();
}

// A text that is no amount (no number, too large for one, a point that is no thousands
// separator, more decimals than an amount holds) is refused with its line, as the file's reading
// refuses it; an empty cell has no amount.
std::optional<db::Decimal> amountOf(const QTableWidgetItem* item, int line, const char* name)
{
    if (!item || item->text().trimmed().isEmpty())
        return std::nullopt;
    // The message quotes the cell as typed, untrimmed, with the field's name, so the clerk can
    // find it in the grid or the file.
    const auto notAnAmount = [&] {
        return core::ImportError(line, QStringLiteral("%1 \"%2\" tutar olarak okunamıyor")
                                           .arg(QLatin1String(name), item->text()));
    };
    // The parser can fail in two ways, by a refusal or by an overflow. The overflow is caught
    // inside and kept as a flag, so that both end in the same import error with the line number
    // instead of two different messages.
    db::Decimal amount;
    bool beyond = false;
    const std::optional<core::Refusal> refused = core::refusalOf([&] {
        try {
            amount = core::typedAmountOrZero(item->text(), QLatin1String(name),
                                             platform::NumberRule::signedDecimal());
        } catch (const std::overflow_error&) {
            beyond = true;
        }
    });
    if (refused || beyond)
        throw notAnAmount();
    return amount;
}

} // namespace

TCarAlFrm::TCarAlFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("CarAlFrm"));
    setWindowTitle(QStringLiteral("Dış Veri Alımı"));
    resize(1200, 600);

    file_ = new ImportFileBox(this);
    auto* load = new QPushButton(QStringLiteral("Verileri Getir"), this);
    load->setObjectName(QStringLiteral("GetirBtn"));
    auto* top = new QHBoxLayout;
    top->addWidget(file_, 1);
    top->addWidget(load, 0, Qt::AlignBottom);

    grid_ = new EnterTableWidget(0, finance::cariimport::FieldCount, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Ünvanı"), QStringLiteral("Yetkili"), QStringLiteral("Tipi"),
         QStringLiteral("Adres"), QStringLiteral("İlçe"), QStringLiteral("İl"),
         QStringLiteral("TEL"), QStringLiteral("Telefon 2"), QStringLiteral("Fax"),
         QStringLiteral("Gsm"), QStringLiteral("e-mail"), QStringLiteral("V.Dairesi"),
         QStringLiteral("V.No"), QStringLiteral("Not"), QStringLiteral("Borç Bakiye"),
         QStringLiteral("Alacak Bakiye")});
    // This delegate serves the whole grid, but a delegate set for a column goes before it in Qt,
    // so the amount columns set below never reach WidthDelegate.
    grid_->setItemDelegate(new WidthDelegate(grid_));
    for (const int c : {ColBorc, ColAlacak})
        grid_->setItemDelegateForColumn(
            c, new NumberItemDelegate(platform::NumberRule::signedDecimal(), grid_));
    grid_->setColumnWidth(0, 200);

    auto* create = new QPushButton(QStringLiteral("&Carileri Oluştur"), this);
    create->setObjectName(QStringLiteral("OlusturBtn"));
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("TamamBtn"));
    // In a dialog a push button is an auto-default one and could be pressed by Enter; turned off,
    // because Enter is used for typing in the grid.
    for (QPushButton* b : {load, create, ok})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addStretch();
    buttons->addWidget(ok);

    connect(load, &QPushButton::clicked, this, &TCarAlFrm::loadFile);
    connect(create, &QPushButton::clicked, this, &TCarAlFrm::createAccounts);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
}

// Replaces the grid's content with the file's rows. A file that cannot be read leaves the grid as
// it was, while one with bad lines empties it.
void TCarAlFrm::loadFile()
{
    QByteArray bytes;
    if (!readImportFileOrTell(file_->fileName(), bytes))
        return;
    const finance::cariimport::ParsedFile parsed = finance::cariimport::parse(bytes);
    if (!parsed.errors.isEmpty()) {
        // The grid is emptied before the errors are shown, so rows of an earlier file cannot be
        // taken for those of the refused one and created.
        showRows({});
        showRefusedImportLines(parsed.errors);
        return;
    }
    showRows(parsed.rows);
}

// Rebuilds grid and lineNumbers_ together; entry r of the one belongs to row r of the other, and
// gridRows() relies on it.
void TCarAlFrm::showRows(const QVector<finance::CariImportRow>& rows)
{
    // Going down to zero rows first drops the old cells, edits included, before the new rows are
    // made.
    grid_->setRowCount(0);
    grid_->setRowCount(rows.size());
    lineNumbers_.clear();
    const QVector<finance::cariimport::TextField>& texts = finance::cariimport::textFields();
    for (int r = 0; r < rows.size(); ++r) {
        const finance::CariImportRow& row = rows.at(r);
        lineNumbers_.append(row.line);
        // Column c shows the member that entry c of textFields() points to. gridRows() writes back
        // through the same table, so the two directions cannot drift apart.
        for (int c = 0; c < texts.size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(row.*texts.at(c).member));
        for (const int c : {ColBorc, ColAlacak}) {
            auto* item = new QTableWidgetItem(amountText(c == ColBorc ? row.BBAKIYE : row.ABAKIYE));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
}

// Throws core::ImportError at the first amount that cannot be read, so a caller gets either the
// complete list or none; createAccounts() calls it inside runImportStep for that reason.
QVector<finance::CariImportRow> TCarAlFrm::gridRows() const
{
    QVector<finance::CariImportRow> rows;
    const QVector<finance::cariimport::TextField>& texts = finance::cariimport::textFields();
    for (int r = 0; r < grid_->rowCount(); ++r) {
        finance::CariImportRow row;
        row.line = lineNumbers_.value(r);
        for (int c = 0; c < texts.size(); ++c) {
            // A cell may have no item at all, which counts as an empty text.
            const QTableWidgetItem* item = grid_->item(r, c);
            row.*texts.at(c).member = item ? item->text().trimmed() : QString();
        }
        row.BBAKIYE = amountOf(grid_->item(r, ColBorc), row.line, "BBAKIYE");
        row.ABAKIYE = amountOf(grid_->item(r, ColAlacak), row.line, "ABAKIYE");
        rows.append(row);
    }
    return rows;
}

void TCarAlFrm::createAccounts()
{
    const QString failed = QStringLiteral("CARİ OLUŞTURMADA HATA :");
    QVector<finance::CariImportRow> rows;
    // The whole grid is read before anything is created, so a bad amount in the last row stops the
    // import before the first account.
    if (!runImportStep(failed, [&] { rows = gridRows(); }))
        return;
    // An empty grid ends here without a message, so no success is announced for nothing.
    if (rows.isEmpty())
        return;
    if (!runImportStep(failed, [&] { finance::cariimport::run(tr_, rows, core::Clock::today()); }))
        return;
    core::ShowMsgBox(QStringLiteral("CARİ OLUŞTURMA BAŞARIYLA TAMAMLANDI"),
                     QStringLiteral("Tebrikler"));
}
