/*
 * Runs the entry window for cheque and note bordereaux, with a BordereauEditor holding the
 * document and the widgets only showing it. A typed value goes to the editor, the refusals the
 * editor collected are fetched with takeTold and shown, and showLines or showHeader then redraws
 * from the editor, so a refused value disappears from the screen. The filling_ flag keeps these
 * redraws from being taken for typing. The editor is created by prepare, which needs the window
 * title to be set already, and the public operations that may come first call it themselves.
 */
#include "finance/ui/CekGirisUn.h"

#include "core/AmountOverflow.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "designer/ui/OpenReportDesigner.h"
#include "finance/BordereauReport.h"
#include "finance/LedgerDocKind.h"
#include "finance/ui/CekBrdListUn.h"
#include "finance/ui/CekSecUn.h"
#include "finance/ui/DocumentRatesOpener.h"
#include "finance/ui/SenetSiraliUn.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/LineGrid.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using finance::BordereauEditor;
using finance::BordereauHeader;
using finance::BordereauLine;
using finance::bordereauTemplateName;
using finance::fillBordereauReport;
using finance::fillNoteFormReport;
using finance::Instrument;
using finance::noteFormTemplateName;
namespace portfolio = finance::portfolio;

using namespace portfolio;

namespace {

// The bordereau's number as typed into "Evrak Seri -Sıra No": a whole number.
core::NumberField bordereauNumberField()
{
    return core::documentNumberField(QStringLiteral("Evrak Seri -Sıra No"),
                                     platform::NumberRule::whole());
}

// The "Tipi" column offers the family's two types.
class TypeDelegate : public QStyledItemDelegate
{
public:
    TypeDelegate(const QStringList& types, QObject* parent)
        : QStyledItemDelegate(parent), types_(types)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(types_);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // A text that is not among the types, such as the empty one of a new line, gives -1 and
        // falls back to the first type, so the box never opens without a choice.
        box->setCurrentIndex(qMax(0, types_.indexOf(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    QStringList types_;
};

// The order here is the order on the screen. A note has five of the nine columns, so a Column
// value is not a grid position: code that needs the position asks lines_->index, and setText
// yields no item for a column the family lacks.
QVector<platform::LineColumn> lineColumns(Family family)
{
    using C = TCekGirisFrm::Column;
    using platform::LineColumn;
    const LineColumn due(C::Due, QStringLiteral("Vade"));
    const LineColumn amount =
        LineColumn(C::Amount, QStringLiteral("Tutar")).typedAs(platform::NumberRule{false, 2});
    const LineColumn type(C::Type, QStringLiteral("Tipi"));
    const LineColumn debtor = LineColumn(C::Debtor, QStringLiteral("Asıl Borçlu")).stretched();
    if (family == Family::Note)
        return {due, LineColumn(C::Number, QStringLiteral("Senet No")), amount, type, debtor};
    return {due,
            LineColumn(C::Bank, QStringLiteral("Banka")),
            LineColumn(C::Branch, QStringLiteral("Şube")),
            LineColumn(C::BankAccount, QStringLiteral("Banka Hes. No")),
            LineColumn(C::DrawnAt, QStringLiteral("Keşide Yeri")),
            LineColumn(C::Number, QStringLiteral("Çek No")),
            amount,
            type,
            debtor};
}

} // namespace

// noun_ and the object name must be set before buildUi, which puts noun_ into captions. No editor
// exists yet, because the kind comes from the window title, which the opener sets after
// construction; slots that can fire before prepare therefore test editor_.
TCekGirisFrm::TCekGirisFrm(db::Transaction& tr, QWidget* parent, const QString& registryKey,
                           Family family, int presetCariRefNo)
    : ModuleWindow(parent, registryKey), tr_(tr), family_(family), presetCariRefNo_(presetCariRefNo)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (family_ == Family::Note) {
        setObjectName(QStringLiteral("SenetGirisFrm"));
        noun_ = QStringLiteral("Senet");
    } else {
        setObjectName(QStringLiteral("CekGirisFrm"));
        noun_ = QStringLiteral("Çek");
    }
    buildUi();
    core::askBeforeLeavingTyping(this);
}

TCekGirisFrm::~TCekGirisFrm() = default;

void TCekGirisFrm::buildUi()
{
    const bool note = family_ == Family::Note;
    heading_ = new QLabel(noun_ + QStringLiteral(" Giriş İşlemi"), this);
    heading_->setObjectName(QStringLiteral("Heading"));
    QFont big = heading_->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading_->setFont(big);
    subheading_ = new QLabel(note ? QStringLiteral("Portföyümüze giriş yapan senetlerin işlenmesi "
                                                   "işlemi")
                                  : QStringLiteral("Portföyümüze giriş yapan çeklerin işlenmesi "
                                                   "işlemi"),
                             this);

    head_ = finance::BordereauHeaderBoxes::build(this);

    lines_ = new platform::LineGrid<Column>(lineColumns(family_), QStringLiteral("LineGrid"), this);
    grid_ = lines_->table();
    // The stretched last column keeps room for its caption when the window is narrow.
    grid_->horizontalHeader()->setMinimumSectionSize(
        grid_->horizontalHeader()->fontMetrics().horizontalAdvance(
            lines_->caption(Column::Debtor)) +
        24);
    lines_->setDelegate(Column::Type, new TypeDelegate(instrumentTypes(family_), grid_));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->installEventFilter(this);
    // The first function decides whether the row may be deleted. The free row at the bottom has an
    // index equal to the number of lines and is thus left out.
    core::deleteRowWithControlDelete(
        grid_, [this](int row) { return editor_ && row >= 0 && row < editor_->lines().size(); },
        [this](int row) { removeLine(row); });

    const finance::BordereauButtons buttons = finance::BordereauButtons::build(this);
    summary_ = finance::BordereauSummaryRow::build(this, noun_, note);

    auto* top = new QHBoxLayout;
    auto* headings = new QVBoxLayout;
    headings->addWidget(heading_);
    headings->addWidget(subheading_);
    top->addLayout(headings, 1);
    top->addWidget(buttons.hide);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons.layout);
    layout->addLayout(top);
    layout->addLayout(head_.layout);
    layout->addWidget(grid_, 1);
    layout->addLayout(summary_.layout);
    layout->addLayout(finance::buildBordereauKeyHints(this, note));
    resize(900, 560);

    // The question about unsaved typing is asked here, since newDocument itself replaces the
    // document without asking.
    connect(buttons.newDocument, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newDocument();
    });
    connect(buttons.remove, &QPushButton::clicked, this, &TCekGirisFrm::deleteDocument);
    connect(buttons.save, &QPushButton::clicked, this, &TCekGirisFrm::save);
    connect(buttons.ok, &QPushButton::clicked, this, &QWidget::close);
    core::guardTypedNumber(head_.number, bordereauNumberField());
    numbering_ = new SeriesNumberEdits(head_.series, this);
    // The last function tells the helper when showHeader is writing the boxes, so that a stored
    // series or number put there is not handled as one typed by the user.
    numbering_->followBoxes(
        head_.number, [this](const QString& series) { setSeries(series); },
        [this](const QString& number) { setNumber(number); }, [this] { return filling_; });
    // Before prepare there is no editor, and the document then does not count as new.
    numbering_->isNew = [this] { return editor_ && !editor_->saved(); };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    // Ignored while showHeader sets the date. The summary is redrawn because its average day count
    // and date come from the editor, which has just been given a new document date.
    connect(head_.date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (filling_ || !editor_)
            return;
        editor_->setDate(d);
        showSummary();
    });
    // The item data is the account's key as put in by fillAccounts, with 0 for the blank first
    // entry.
    connect(head_.account, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!filling_)
            setAccount(head_.account->currentData().toInt());
    });
    lines_->onTyped([this](int row, Column c, const QString& text) { typeCell(row, c, text); });

    // The window menu and the lines menu, with their keys.
    auto* windowMenu = new QMenu(this);
    auto* linesMenu = new QMenu(this);
    // The key set on the action is shown in the menu. These menus are popups that are attached to
    // no menu bar or widget, so Qt does not fire their keys while they are closed; the QShortcut
    // list below does that, and both places must name the same key.
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key,
                      void (TCekGirisFrm::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
    };
    add(windowMenu, QStringLiteral("Bordro Listesi"), Qt::Key_F6, &TCekGirisFrm::openList);
    add(windowMenu, QStringLiteral("Bordro Yazdır"), Qt::Key_F8, &TCekGirisFrm::print);
    add(windowMenu, QStringLiteral("Evrak Kur Bilgileri"), Qt::Key_F9,
        &TCekGirisFrm::documentRates);
    add(windowMenu, QStringLiteral("Form Tasarımı"), QKeySequence(Qt::CTRL | Qt::Key_D),
        &TCekGirisFrm::formDesign);
    if (note)
        add(windowMenu, QStringLiteral("Senet Dökümü"), QKeySequence(Qt::CTRL | Qt::Key_P),
            &TCekGirisFrm::notePrint);
    add(linesMenu, noun_ + QStringLiteral(" Listesi"), Qt::Key_F10, &TCekGirisFrm::pickCheques);
    if (!note)
        add(linesMenu, QStringLiteral("Bordro Yazdır"), Qt::Key_F8, &TCekGirisFrm::print);
    add(linesMenu, QStringLiteral("Sıralı ") + noun_ + QStringLiteral(" Oluştur"),
        QKeySequence(Qt::CTRL | Qt::Key_S), &TCekGirisFrm::sequentialCheque);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, windowMenu](const QPoint& p) { windowMenu->popup(mapToGlobal(p)); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this, linesMenu](const QPoint& p) {
        linesMenu->popup(grid_->viewport()->mapToGlobal(p));
    });
    QList<QPair<QKeySequence, void (TCekGirisFrm::*)()>> keys{
        {Qt::Key_F6, &TCekGirisFrm::openList},
        {Qt::Key_F8, &TCekGirisFrm::print},
        {Qt::Key_F9, &TCekGirisFrm::documentRates},
        {QKeySequence(Qt::CTRL | Qt::Key_D), &TCekGirisFrm::formDesign},
        {Qt::Key_F10, &TCekGirisFrm::pickCheques},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &TCekGirisFrm::sequentialCheque},
    };
    if (note)
        keys.append({QKeySequence(Qt::CTRL | Qt::Key_P), &TCekGirisFrm::notePrint});
    for (const auto& k : keys) {
        auto* sc = new QShortcut(k.first, this);
        // The key works while the focus is in this window or one of its children, so another
        // module window open in the same main window can use the same key for itself.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, k.second);
    }
}

QString TCekGirisFrm::headingText() const
{
    return heading_->text() + QLatin1Char('|') + subheading_->text();
}

// Creates the editor on the first call and does nothing on later ones, so each operation can call
// it without losing the current document.
void TCekGirisFrm::prepare()
{
    if (editor_)
        return;
    // A title that belongs to no kind gives a number that is not positive, and the window then
    // works as kind 1.
    const int kind = kindOfTitle(family_, windowTitle());
    editor_ = std::make_unique<BordereauEditor>(tr_, family_, kind > 0 ? kind : 1);
    if (!isEntryKind(editor_->kind())) {
        heading_->setText(noun_ + QStringLiteral(" Çıkış İşlemi"));
        subheading_->setText(
            family_ == Family::Note
                ? QStringLiteral("Portföyümüzden çıkan senetlerin işlenmesi işlemi")
                : QStringLiteral("Portföyümüzden çıkan çeklerin işlenmesi işlemi"));
    }
    // The accounts must be in the box before showHeader looks for the document's account there.
    fillAccounts();
    editor_->newDocument(QDate::currentDate());
    showHeader();
    showLines();
}

// Rereads the accounts and keeps the selected one by its key, not by its position, because the
// list may have grown or shrunk. If the key is gone, findData gives -1 and the blank entry is
// selected.
void TCekGirisFrm::fillAccounts()
{
    // clear and addItem change the current index; without the flag that would reach setAccount
    // with key 0 and wipe the document's account.
    filling_ = true;
    const int current = head_.account->currentData().toInt();
    head_.account->clear();
    head_.account->addItem(QString(), 0);
    try {
        for (const core::NamedKey& a : lookups::accountsByName(tr_))
            head_.account->addItem(a.name, a.refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    head_.account->setCurrentIndex(qMax(0, head_.account->findData(current)));
    filling_ = false;
}

void TCekGirisFrm::showHeader()
{
    filling_ = true;
    const BordereauHeader& h = editor_->header();
    head_.date->setDate(h.TARIH.isValid() ? h.TARIH : QDate::currentDate());
    head_.series->setText(h.EVRAKSERI);
    // Format 'f' with no decimals writes plain digits: 1234567 stays "1234567", where the default
    // format would turn it into "1.23457e+06".
    head_.number->setText(h.EVRAKNO.isNull() || !h.EVRAKNO.isValid()
                              ? QString()
                              : QString::number(h.EVRAKNO.toDouble(), 'f', 0));
    head_.account->setCurrentIndex(qMax(0, head_.account->findData(h.CARIREFNO)));
    // The lock covers the date and the account; the series and number boxes stay usable. It is
    // asked again on each redraw, since the answer can change with the document.
    const bool locked = editor_->headerLocked();
    head_.date->setEnabled(!locked);
    head_.account->setEnabled(!locked);
    filling_ = false;
}

// Redraws the whole grid from the editor, then the summary and the header. Callers use it after a
// refusal as well as after a success, because it puts back what the document really holds.
void TCekGirisFrm::showLines()
{
    {
        // Lives until the end of the inner block, so that writing the cells is not reported
        // through onTyped as typing.
        const auto filling = lines_->filling();
        const QVector<BordereauLine>& lines = editor_->lines();
        const bool typing = typesLines(editor_->kind());
        // With three lines in a kind that is typed, the grid has four rows and row 3 is the free
        // one; in a kind whose lines are picked it has three.
        lines_->setRowCount(lines.size() + (typing ? 1 : 0)); // a free row to type into
        for (int row = 0; row < lines.size(); ++row) {
            const Instrument& i = lines[row].data;
            const QString due = i.VADTARIHI.isValid()
                                    ? i.VADTARIHI.toString(QStringLiteral("dd.MM.yyyy"))
                                    : QString();
            // The note family has no bank columns: their cells are not written.
            for (const auto& [c, text] :
                 {std::pair{Column::Due, due}, std::pair{Column::Bank, i.BANKA},
                  std::pair{Column::Branch, i.SUBE}, std::pair{Column::BankAccount, i.BANKHESNO},
                  std::pair{Column::DrawnAt, i.KESIDEYERI}, std::pair{Column::Number, i.NUMBER},
                  std::pair{Column::Amount, platform::formatFixed(i.TUTAR, 2)},
                  std::pair{Column::Type, i.TYPE}, std::pair{Column::Debtor, i.ASILBORCLU}}) {
                QTableWidgetItem* item = lines_->setText(row, c, text);
                // The item is null for a column the family does not have. Moved lines are greyed,
                // and eventFilter refuses typing on them.
                if (item && lines[row].moved)
                    item->setForeground(Qt::darkGray);
            }
        }
        if (typing)
            lines_->setEmptyRow(static_cast<int>(lines.size()));
    }
    showSummary();
    showHeader();
}

void TCekGirisFrm::showSummary()
{
    summary_.count->setText(QString::number(editor_->count()));
    summary_.days->setText(QString::number(editor_->averageDays()));
    summary_.averageDate->setText(editor_->averageDate().toString(QStringLiteral("dd.MM.yyyy")));
    summary_.total->setText(platform::formatFixed(editor_->total(), 2));
}

QString TCekGirisFrm::summaryText() const
{
    return summary_.count->text() + QLatin1Char('|') + summary_.days->text() + QLatin1Char('|') +
           summary_.averageDate->text() + QLatin1Char('|') + summary_.total->text();
}

// Takes one typed cell into the document. It copies the line's instrument, changes the one field
// and hands the whole copy to editLine, so a value refused on the way leaves the stored line
// untouched.
void TCekGirisFrm::typeCell(int row, Column c, const QString& text)
{
    if (row < 0 || !editor_)
        return;
    try {
        // The due date takes what a date box takes; anything else is refused and the line
        // keeps the date it had. The text stays for correction, the cell opened again on it.
        if (c == Column::Due && !text.trimmed().isEmpty() &&
            !platform::parseTypedDate(text).isValid()) {
            core::ShowMsgBox(QString::fromUtf8(kIncompleteDateText), QStringLiteral("Dikkat"));
            // The redraw must come before the reopening, since it rewrites the cells and would
            // otherwise replace the text that is to be corrected.
            showLines();
            core::reopenForCorrection(grid_, row, lines_->index(Column::Due), text);
            return;
        }
        // The row is the free one. Blank text there adds nothing; other text appends a line first,
        // and from then on row is the index appendLine returned, with a negative one meaning
        // refused. The date check stands above this, so a wrong date in the free row adds no line.
        if (row >= editor_->lines().size()) {
            if (text.trimmed().isEmpty()) {
                showLines();
                return;
            }
            row = editor_->appendLine();
            core::showRefusals(editor_->takeTold());
            if (row < 0) {
                showLines();
                return;
            }
        }
        Instrument i = editor_->lines()[row].data;
        // Texts are cut to a fixed length without a message: a bank name of 45 characters keeps
        // its first 40.
        switch (c) {
        case Column::Due:
            i.VADTARIHI = platform::parseTypedDate(text);
            break;
        case Column::Bank:
            i.BANKA = text.left(40);
            break;
        case Column::Branch:
            i.SUBE = text.left(40);
            break;
        case Column::BankAccount:
            i.BANKHESNO = text.left(40);
            break;
        case Column::DrawnAt:
            i.KESIDEYERI = text.left(30);
            break;
        case Column::Number:
            i.NUMBER = text.left(20);
            break;
        case Column::Amount: {
            // The instrument keeps hundredths: a third decimal is refused where it is typed,
            // never rounded; an empty cell is 0.
            const QString caption = lines_->caption(Column::Amount);
            db::Decimal v;
            bool read = false;
            // There are two ways to fail: tellIfRefused returns false when the text is no
            // acceptable amount, and read stays false when the overflow check refuses it. Both
            // must be tested, because v holds a usable amount only when neither happened.
            if (!core::tellIfRefused([&] {
                    read = core::refuseAmountOverflow(
                        caption,
                        [&] {
                            v = core::typedAmountOrZero(text, caption,
                                                        platform::NumberRule{false, 2});
                        },
                        [] {});
                }) ||
                !read) {
                // The cell's editor opens again on the text as typed, for correction.
                showLines();
                core::reopenForCorrection(grid_, row, lines_->index(Column::Amount), text);
                return;
            }
            i.TUTAR = v;
            break;
        }
        case Column::Type:
            // The two families keep the type at different lengths, 14 characters for notes and 12
            // for cheques.
            i.TYPE = text.left(family_ == Family::Note ? 14 : 12);
            break;
        case Column::Debtor:
            i.ASILBORCLU = text.left(50);
            break;
        }
        // editLine may refuse as well; its reasons are shown at once, and the redraw below then
        // brings back the old value.
        editor_->editLine(row, i);
        core::showRefusals(editor_->takeTold());
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    showLines();
}

// Needs an editor, so prepare must have run; the same holds for setNumber and setAccount. Changing
// the series has the editor number the document again, and showHeader brings that number into the
// box.
void TCekGirisFrm::setSeries(const QString& series)
{
    editor_->setSeries(series);
    numbering_->lookUp([this] { editor_->numberDocument(); });
    showHeader();
}

void TCekGirisFrm::setNumber(const QString& number)
{
    // A number the box refuses is told by the box; the bordereau keeps the number it had.
    const std::optional<QVariant> n = core::typedDocumentNumber(number, bordereauNumberField());
    if (!n)
        return;
    editor_->setNumber(*n);
    numbering_->lookUp([this] {
        // The editor gets core::ask so that it can put a question to the user itself. When it
        // returns true the lines have changed too, hence showLines here and not just the header
        // redraw below.
        if (editor_->numberEntered(core::ask)) {
            showLines();
            core::typingStored(this); // a stored bordereau came up in place of what was typed
        }
    });
    showHeader();
}

void TCekGirisFrm::setAccount(int refNo)
{
    editor_->setAccount(refNo);
    showHeader();
}

void TCekGirisFrm::newDocument()
{
    prepare();
    editor_->newDocument(QDate::currentDate());
    showLines();
    // Marks the window as having no unsaved typing. It comes after the redraw, once the boxes show
    // the new document.
    core::typingStored(this);
    head_.date->setFocus();
}

// Returns true only when the editor has stored the document. A refused save leaves the typing
// marked as unsaved, so the question on leaving still comes.
bool TCekGirisFrm::save()
{
    // A number box whose text has not been accepted stops the save here, before the editor would
    // store the previous number in its place.
    if (!core::typedNumbersTaken(this))
        return false;
    prepare();
    const bool saved = editor_->save();
    core::showRefusals(editor_->takeTold());
    showLines();
    if (saved)
        core::typingStored(this);
    return saved;
}

// Follows the same steps as save: the refusals are shown and the window redrawn in either case,
// but the typing mark is cleared only when the document was removed.
bool TCekGirisFrm::deleteDocument()
{
    prepare();
    const bool removed = editor_->remove();
    core::showRefusals(editor_->takeTold());
    showLines();
    if (removed)
        core::typingStored(this);
    return removed;
}

bool TCekGirisFrm::removeLine(int row)
{
    prepare();
    bool removed = false;
    try {
        removed = editor_->removeLine(row);
        core::showRefusals(editor_->takeTold());
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Redrawn even after an error. A removal moves the later lines up by one, and the grid rows
    // must keep matching the editor's indexes.
    showLines();
    return removed;
}

void TCekGirisFrm::pickCheques()
{
    prepare();
    // Kind 1 has no picking, so its F10 does nothing.
    if (editor_->kind() == 1)
        return;
    if (family_ == Family::Note) {
        // A note is picked one at a time and a cancelled choice comes back as no value, whereas
        // cheques come as a list that may be empty. Either way the editor is not touched when
        // nothing was chosen.
        const std::optional<int> note =
            TCekSecFrm::pickNote(tr_, this, editor_->kind(), editor_->header().CARIREFNO);
        if (!note)
            return;
        try {
            editor_->pick({*note});
            core::showRefusals(editor_->takeTold());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
        showLines();
        return;
    }
    const QList<int> picked =
        TCekSecFrm::pickCheques(tr_, this, editor_->kind(), editor_->header().CARIREFNO);
    if (picked.isEmpty())
        return;
    try {
        editor_->pick(picked);
        core::showRefusals(editor_->takeTold());
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    showLines();
}

// Replaces the current document without asking; openList asks before it calls this. The typing
// mark is cleared only if the editor really opened the bordereau.
void TCekGirisFrm::loadBordereau(int refNo)
{
    prepare();
    try {
        if (editor_->open(refNo))
            core::typingStored(this);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    showLines();
}

void TCekGirisFrm::openList()
{
    prepare();
    // The note window sets its edit guard before the list opens, the cheque window after.
    if (family_ == Family::Note)
        editor_->guard().arm();
    {
        TCekBrdListFrm list(
            tr_, editor_->title(),
            [this](int refNo) {
                // Runs on a double-click while the list is still open. If the user declines to
                // lose the typing, the document stays as it is and the list closes all the same.
                if (core::mayLoadOverTyping(this))
                    loadBordereau(refNo);
            },
            this, family_);
        list.exec();
    }
    if (family_ == Family::Cheque)
        editor_->guard().arm();
}

void TCekGirisFrm::sequentialCheque()
{
    prepare();
    const int current = grid_->currentRow();
    const int row = current >= 0 && current < editor_->count() ? current : editor_->count() - 1;
    if (family_ == Family::Note) {
        if (editor_->canSequence(row)) {
            // The dialog works directly on this window's editor, so the new lines appear with the
            // showLines at the end.
            TSenetSirali series(*editor_, row, this);
            series.exec();
        }
        core::showRefusals(editor_->takeTold());
    } else {
        editor_->sequential(row);
        core::showRefusals(editor_->takeTold());
    }
    showLines();
}

bool TCekGirisFrm::buildReport(Report& report, QString* error) const
{
    return buildPrint(report, bordereauTemplateName(family_), fillBordereauReport, error);
}

bool TCekGirisFrm::buildNoteReport(Report& report, QString* error) const
{
    return buildPrint(report, noteFormTemplateName(), fillNoteFormReport, error);
}

// Shared by the bordereau and the note form, which differ in template name and fill function. It
// reads the editor and, being const, cannot create it, so prepare must have run before.
bool TCekGirisFrm::buildPrint(Report& report, const QString& templateName, PrintFill fill,
                              QString* error) const
{
    return buildFilledTemplate(
        report, templateName,
        [&](Report& report) { fill(report.data(), tr_, editor_->document()); }, error);
}

void TCekGirisFrm::notePrint()
{
    prepare();
    if (family_ != Family::Note)
        return;
    previewBuiltReport(this, editor_->title(), [this](Report& report, QString* error) {
        if (!buildNoteReport(report, error))
            return false;
        // Done only after the report was built; a failed build leaves the cursor where it was.
        if (grid_->rowCount() > 0)
            grid_->setCurrentCell(0, 0);
        return true;
    });
}

void TCekGirisFrm::print()
{
    prepare();
    previewBuiltReport(this, editor_->title(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

void TCekGirisFrm::documentRates()
{
    prepare();
    // The rates are stored under the bordereau's REFNO, so it has to be saved first.
    if (!editor_->saved()) {
        core::ShowMsgBox(QStringLiteral("BORDRO KAYIT EDİLMEDEN KUR BİLGİSİ GİRİLEMEZ"),
                         QStringLiteral("DİKKAT"));
        return;
    }
    if (head_.number->text().trimmed().isEmpty())
        return;
    // The opener may not be set, so it is tested before the call and the user is told that the
    // module is not available.
    if (!documentRatesOpener()) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    documentRatesOpener()(this, tr_, tables(family_).rateTable, editor_->header().REFNO);
}

void TCekGirisFrm::formDesign()
{
    openReportDesigner(this, core::programFolder(),
                       family_ == Family::Note ? QStringLiteral("SenetBordro.fr3")
                                               : QStringLiteral("CekBordro.fr3"));
}

// Refuses typing before a cell editor opens. Returning true swallows the key; the rest goes on to
// the grid.
bool TCekGirisFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the grid itself only while no cell editor is open.
    if (watched == grid_ && event->type() == QEvent::KeyPress && editor_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = grid_->currentRow();
        const bool hasLine = row >= 0 && row < editor_->lines().size();
        // Arrows, Enter, Delete and control combinations carry no printable text and pass through,
        // so moving about and the shortcuts work on lines that cannot be edited.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            const Texts& t = texts(family_);
            // This kind takes its lines from the picker. The message depends on whether the line
            // refers to a stored instrument, which has a REFNO above 0.
            if (!typesLines(editor_->kind())) {
                // The key is dropped and the grid goes back to its first column.
                core::ShowMsgBox(hasLine && editor_->lines()[row].data.REFNO > 0
                                     ? t.noEditInPosition
                                     : t.pickOnly,
                                 QStringLiteral("DİKKAT"));
                if (row >= 0)
                    grid_->setCurrentCell(row, 0);
                core::typingRefused(this);
                return true;
            }
            if (hasLine && editor_->lines()[row].moved) {
                core::ShowMsgBox(t.movedLine, QStringLiteral("Dikkat"));
                core::typingRefused(this);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCekGirisFrm::showEvent(QShowEvent* event)
{
    prepare();
    fillAccounts(); // each activation rereads the accounts
    // Asked for while none is known; once it is loaded, later showings keep it.
    if (numbering_->DefaultSeries.isEmpty())
        numbering_->loadDefaultSeries(finance::ledgerDocKindText(editor_->ledgerKind()));
    // The account given by the opener is used on the first showing and then set to 0, so that
    // showing the window again does not overwrite an account chosen since.
    if (presetCariRefNo_ > 0) {
        setAccount(presetCariRefNo_);
        presetCariRefNo_ = 0;
        if (numbering_->takesDefaultSeries(head_.series->text()))
            setSeries(numbering_->DefaultSeries);
        // Delayed until the event loop runs again, because the window is not yet visible inside
        // its show event. With grid_ as the context, the call is dropped if the grid is destroyed
        // first.
        QTimer::singleShot(0, grid_, [this] {
            if (isVisible())
                grid_->setFocus();
        });
    }
    showHeader();
    QWidget::showEvent(event);
}
