/*
 * Lists stored documents by date range and account and hands the chosen one to the window that
 * opened the list. The constructor only builds the widgets and an empty table; prepare() must
 * follow, as it fills the accounts, sets the columns and dates and connects the filters. From then
 * on a change of a filter runs reload(), which reads the rows into the table behind the grid.
 * choose() takes the hidden REFNO of a row, has the opener load it and closes the dialog.
 */
#include "trade/ui/IrsFatListUn.h"

#include "core/DateRange.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "finance/ui/FormParts.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "trade/DocumentList.h"
#include "trade/ui/IrsFatUn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

using core::GetDefaultDateRange;
using core::NamedKey;
using core::session;
using core::showError;
using db::DbError;
using db::Transaction;
using platform::MemFieldType;
using platform::MemTable;
using trade::documentListKind;
using trade::DocumentListRow;
using trade::listDocuments;

namespace {

// Esc in a date field closes the window, as everywhere else in it.
class EscCloses : public QObject
{
public:
    // The dialog is also the parent, so the filter lives exactly as long as the window it closes.
    explicit EscCloses(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

protected:
    // Returning true ends the key press here, so the date box does not handle it as well. Other
    // events pass through untouched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            dialog_->reject();
            return true;
        }
        return false;
    }

private:
    QDialog* dialog_;
};

// A document without a number shows an empty cell instead of 0: null gives an empty text, 125
// gives "125". This is why IRNO and FATNO are text fields in the table.
QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

} // namespace

// The opener doubles as the parent when none is given. It may itself be null, in which case
// choose() only records the number.
TIrsFatListFrm::TIrsFatListFrm(Transaction& tr, TIrsFatFrm* opener, trade::WindowKind docKind,
                               QWidget* parent)
    : QDialog(parent ? parent : opener), tr_(tr), opener_(opener), docKind_(docKind)
{
    setObjectName(QStringLiteral("IrsFatListFrm"));
    setWindowTitle(QStringLiteral("Evrak Listesi"));
    setWindowFlag(Qt::Tool, true);
    setModal(true);
    start_ = new EnterDateEdit(this);
    start_->setObjectName(QStringLiteral("BasTarih"));
    start_->setCalendarPopup(true);
    end_ = new EnterDateEdit(this);
    end_->setObjectName(QStringLiteral("SonTarih"));
    end_->setCalendarPopup(true);
    auto* esc = new EscCloses(this);
    start_->installEventFilter(esc);
    end_->installEventFilter(esc);
    account_ = new QComboBox(this);
    account_->setObjectName(QStringLiteral("Cari"));
    account_->setMinimumWidth(260);

    table_ = new MemTable(this);
    // Hidden, but it has to be filled: choose() reads the document's key from it.
    table_->addField(QStringLiteral("REFNO"), MemFieldType::Integer).visible = false;
    table_->addField(QStringLiteral("TIPI"), MemFieldType::Text, 32).label = QStringLiteral("Tipi");
    table_->addField(QStringLiteral("CARI"), MemFieldType::Text, 50).label = QStringLiteral("Cari");
    table_->addField(QStringLiteral("IRTARIHI"), MemFieldType::Date).label =
        QStringLiteral("İr.Tarihi");
    table_->addField(QStringLiteral("IRSERI"), MemFieldType::Text, 4).label =
        QStringLiteral("İr.Seri");
    table_->addField(QStringLiteral("IRNO"), MemFieldType::Text, 20).label =
        QStringLiteral("İr.No");
    table_->addField(QStringLiteral("FATTARIHI"), MemFieldType::Date).label =
        QStringLiteral("Fat.Tarihi");
    table_->addField(QStringLiteral("FATSERI"), MemFieldType::Text, 4).label =
        QStringLiteral("Fat.Seri");
    table_->addField(QStringLiteral("FATNO"), MemFieldType::Text, 20).label =
        QStringLiteral("Fat.No");
    table_->addField(QStringLiteral("TOPE"), MemFieldType::Text, 1).label = QStringLiteral("T/P");
    table_->addField(QStringLiteral("ISKONTO"), MemFieldType::Float).visible = false;
    table_->addField(QStringLiteral("SANOKREFNO"), MemFieldType::Integer).visible = false;

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("EvrakGrid"));
    grid_->setTable(table_);
    grid_->setReadOnly(true);
    // The account's title is the longest text of a row: its column shows a usual one whole.
    grid_->setColumnWidth(QStringLiteral("CARI"),
                          columnWidthFor(grid_->view(),
                                         grid_->model()->columnOfField(QStringLiteral("CARI")),
                                         textSample(32)));
    grid_->markDesignedLayout();
    connect(grid_, &DataGrid::rowActivated, this, &TIrsFatListFrm::choose);
    connect(grid_, &DataGrid::escapePressed, this, &QDialog::reject);

    addGridToggleActions(this, grid_);
    // With this policy Qt makes the right-click menu out of the dialog's own actions.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(start_);
    top->addWidget(end_);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Cari"), this));
    top->addWidget(account_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    QStatusBar* status = makeStatusPanels(
        {QStringLiteral("Ctrl+F - Filtreleme Satırı"), QStringLiteral("Ctrl+G - Gruplama Alanı")},
        this);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Count"));
    status->addWidget(count_, 1);
    layout->addWidget(status);
    resize(900, 480);
}

// On the first call the filters are connected last, so filling the boxes causes no reading and
// setRange() does the only one. UniqueConnection keeps a second call from connecting them twice,
// which would read the list twice for each change.
void TIrsFatListFrm::prepare()
{
    account_->clear();
    // The blank entry carries 0, which reload() passes on as the account when none is chosen.
    // setAccount() relies on it being at index 0.
    account_->addItem(QString(), 0);
    try {
        // If the accounts can't be read, the message is shown and the window still opens with the
        // blank entry alone.
        for (const NamedKey& a : lookups::accountsByName(tr_))
            account_->addItem(a.name, a.refNo);
    } catch (const DbError& e) {
        showError(e);
    }
    // The two lists are read in parallel: captions.at(1), "İr.Seri", decides whether IRSERI is
    // shown. Their order must match, and the captions must be spelled as in hiddenColumns. With no
    // entry for this kind of document the columns stay as they are.
    if (const auto kind = documentListKind(docKind_)) {
        const QStringList captions{QStringLiteral("İr.Tarihi"), QStringLiteral("İr.Seri"),
                                   QStringLiteral("İr.No"),     QStringLiteral("Fat.Tarihi"),
                                   QStringLiteral("Fat.Seri"),  QStringLiteral("Fat.No")};
        const QStringList fields{QStringLiteral("IRTARIHI"), QStringLiteral("IRSERI"),
                                 QStringLiteral("IRNO"),     QStringLiteral("FATTARIHI"),
                                 QStringLiteral("FATSERI"),  QStringLiteral("FATNO")};
        for (int i = 0; i < fields.size(); ++i)
            grid_->setColumnVisible(fields.at(i), !kind->hiddenColumns.contains(captions.at(i)));
    }
    QDate start, end;
    GetDefaultDateRange(QStringLiteral("IrsFatListFrm"), 0, start, end);
    setRange(start, end);
    connect(start_, &QDateEdit::dateChanged, this, &TIrsFatListFrm::reload, Qt::UniqueConnection);
    connect(end_, &QDateEdit::dateChanged, this, &TIrsFatListFrm::reload, Qt::UniqueConnection);
    connect(account_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TIrsFatListFrm::reload, Qt::UniqueConnection);
}

// Both boxes are silenced while they change, so a new range is read once. Otherwise the first
// setDate() would already read the new start with the old end.
void TIrsFatListFrm::setRange(const QDate& start, const QDate& end)
{
    const QSignalBlocker a(start_), b(end_);
    start_->setDate(start);
    end_->setDate(end);
    reload();
}

// An account that is not in the box falls back to the blank entry. The call to reload() is needed
// because the box sends no signal when its index stays the same.
void TIrsFatListFrm::setAccount(int cariRefNo)
{
    const int index = account_->findData(cariRefNo);
    account_->setCurrentIndex(index < 0 ? 0 : index);
    reload();
}

// Reads first and clears the table afterwards, so a failed query leaves the earlier rows on the
// screen. A date that is not valid also leaves them as they are.
void TIrsFatListFrm::reload()
{
    if (!start_->date().isValid() || !end_->date().isValid())
        return;
    QList<DocumentListRow> rows;
    try {
        // A clerk at a point of sale sees that point's documents only: the query says so.
        rows = listDocuments(tr_, docKind_, start_->date(), end_->date(),
                             account_->currentData().toInt(), session().SalesPointRefNo);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    table_->emptyTable();
    // Each row is opened by append(), filled and closed by post(). The names must match the fields
    // added in the constructor; UNVANI is the one value stored under another name, CARI.
    for (const DocumentListRow& r : rows) {
        table_->append();
        table_->setValue(QStringLiteral("REFNO"), r.REFNO);
        table_->setValue(QStringLiteral("TIPI"), r.TIPI);
        table_->setValue(QStringLiteral("CARI"), r.UNVANI);
        table_->setValue(QStringLiteral("IRTARIHI"), r.IRTARIHI);
        table_->setValue(QStringLiteral("IRSERI"), r.IRSERI);
        table_->setValue(QStringLiteral("IRNO"), numberText(r.IRNO));
        table_->setValue(QStringLiteral("FATTARIHI"), r.FATTARIHI);
        table_->setValue(QStringLiteral("FATSERI"), r.FATSERI);
        table_->setValue(QStringLiteral("FATNO"), numberText(r.FATNO));
        table_->setValue(QStringLiteral("TOPE"), r.TOPE);
        table_->setValue(QStringLiteral("ISKONTO"), r.ISKONTO.toVariant());
        table_->setValue(QStringLiteral("SANOKREFNO"), r.SANOKREFNO);
        table_->post();
    }
    table_->first();
    // The text takes its number from the table, so it is set only after the rows are in.
    count_->setText(countText());
}

// For anyone else the text is, for example, "Toplam 12 Evrak Listelenmiştir".
QString TIrsFatListFrm::countText() const
{
    // A clerk at a point of sale is not told a count.
    if (session().SalesPointRefNo >= 1)
        return QString();
    return QStringLiteral("Toplam ") + QString::number(table_->recordCount()) +
           QStringLiteral(" Evrak Listelenmiştir");
}

// A row outside the table or without a positive REFNO is ignored and the list stays open. Without
// an opener nothing is loaded, and the caller can ask chosenRefNo() once the dialog is accepted.
void TIrsFatListFrm::choose(int row)
{
    if (row < 0 || row >= table_->recordCount())
        return;
    const int refNo = table_->valueAt(row, table_->fieldIndex(QStringLiteral("REFNO"))).toInt();
    if (refNo <= 0)
        return;
    chosen_ = refNo;
    // The opener loads the document and applies its stored discount (openDocument).
    if (opener_) {
        // Typing in the opener is not loaded over without a question; on "Hayır" the list stays.
        if (!core::mayLoadOverTyping(opener_))
            return;
        // Runs while the list is still open; the dialog closes only when the opener has returned.
        opener_->openDocument(refNo);
    }
    accept();
}
