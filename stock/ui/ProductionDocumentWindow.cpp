/*
 * Gives the production windows their shared date, series and number boxes and ties them to a
 * SeriesNumberEdits helper, which reaches the window through callbacks. A series goes through
 * setSeries, which may fill in a proposed number; a number goes through setNumber, which looks up
 * a stored document and hands its key to numberFound. The subclass supplies the storage side: its
 * key, opening, starting anew and the number look-ups. Code that fills the date box raises
 * loading_ first, or the document counts as modified.
 */
#include "stock/ui/ProductionDocumentWindow.h"

#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/TurkishText.h"
#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/SeriesNumberEdits.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/NumberInput.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DocumentNavigator.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "stock/ui/ProductionUi.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ProductionDocumentWindow::ProductionDocumentWindow(QWidget* parent, const char* moduleKey,
                                                   const QString& title)
    : ModuleWindow(parent, QLatin1String(moduleKey))
{
    setWindowTitle(title);
    setObjectName(QLatin1String(moduleKey));
    // Closing destroys the window, so it has to be created with new, and a pointer kept elsewhere
    // is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpContext(this, 5000);
    date_ = new QDateEdit(this);
    setUpDateBox(date_);
    series_ = core::makeSeriesBox(this);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("NumberEdit"));
    // The number is typed as the document stores it (one decimal at most); anything else is
    // refused as it is typed, so a document never goes out without the number the clerk saw,
    // and a number beyond what the document stores is refused when the box is left or saved.
    setNumberInput(number_, core::documentNumberField().rule);
    core::guardTypedNumber(number_, core::documentNumberField());
    // Filling the box from a stored document fires dateChanged just as typing does; loading_ tells
    // the two apart.
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            modified_ = true;
    });
    numbering_ = new SeriesNumberEdits(series_, this);
    numbering_->followBoxes(
        number_, [this](const QString& series) { setSeries(series); },
        [this](const QString& number) { setNumber(number); }, [this] { return loading_; });
    // These callbacks only capture the window and call its virtuals later. While this constructor
    // runs the subclass is not built yet, so documentKey, nextNumber and findByNumber must not be
    // reached from here.
    numbering_->isNew = [this] { return documentKey() <= 0; };
    numbering_->shownKey = [this] { return documentKey(); };
    numbering_->nextNumber = [this](const QString& series) { return nextNumber(series); };
    numbering_->findByNumber = [this](const QString& series, double number) {
        return findByNumber(series, number);
    };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    numbering_->loadDefaultSeries(title);
    core::askBeforeLeavingTyping(this);
}

QString ProductionDocumentWindow::defaultSeries() const
{
    return numbering_->DefaultSeries;
}

void ProductionDocumentWindow::addNumberRows(QGridLayout* form)
{
    core::addDateAndNumberRows(form, QStringLiteral("Evrak"), date_, series_, number_, this);
}

QHBoxLayout* ProductionDocumentWindow::buttonRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch();
    auto* navigator = new DocumentNavigator(this);
    row->addWidget(navigator);
    connect(navigator, &DocumentNavigator::editRequested, this,
            &ProductionDocumentWindow::editDocument);
    connect(navigator, &DocumentNavigator::cancelRequested, this,
            &ProductionDocumentWindow::cancelEdit);
    connect(navigator, &DocumentNavigator::refreshRequested, this,
            &ProductionDocumentWindow::refresh);
    row->addWidget(makeHideRequestButton(this, this));
    return row;
}

QDate ProductionDocumentWindow::newDocumentDate()
{
    return core::session().WorkDate.isValid() ? core::session().WorkDate : QDate::currentDate();
}

void ProductionDocumentWindow::editDocument()
{
    // The focus moves only when the guard lets the change through; a key above 0 tells it that the
    // document is a stored one.
    if (core::allowSave(guard_, documentKey() > 0))
        date_->setFocus();
}

void ProductionDocumentWindow::cancelEdit()
{
    // Noted before anything is reloaded, since openStored and startNew may change the guard.
    const bool armed = guard_.armed();
    // A document never saved skips the reading and starts blank; a stored one that can no longer
    // be opened ends up blank too.
    if (documentKey() <= 0 || !openStored(documentKey()))
        startNew();
    if (!armed)
        guard_.disarm(); // going back to what was saved does not make it a loaded document
}

void ProductionDocumentWindow::refresh()
{
    // Reading the stored document again is what going back to it does.
    cancelEdit();
}

void ProductionDocumentWindow::applyDefaultSeries()
{
    numbering_->enterSeries();
}

void ProductionDocumentWindow::setSeries(const QString& series)
{
    // The stored form goes into the box first and the proposal is made from the box, so the number
    // belongs to the series shown. Without a proposal the number box keeps its text.
    series_->setText(core::seriesAsStored(series));
    if (const auto next = numbering_->proposeNumber(series_->text()))
        number_->setText(QString::number(*next));
}

void ProductionDocumentWindow::setNumber(const QString& number)
{
    // The look-up uses the series in the box, so the series must be set before the number. Text
    // that gives no document number stays in the box and nothing is looked up.
    number_->setText(number);
    const QVariant n = production::typedDocumentNumber(number);
    if (n.isNull())
        return;
    if (const auto key = numbering_->storedDocument(series_->text(), n.toDouble()))
        numberFound(*key);
}

void ProductionDocumentWindow::openFromList(ProductionListDialog& list)
{
    // The check on unsaved typing comes after the choice, so closing the list without picking a
    // row never reaches it.
    if (const std::optional<int> key = list.pickKey(); key && core::mayLoadOverTyping(this))
        openStored(*key);
}

void ProductionDocumentWindow::numberFound(int key)
{
    openStored(key);
}

void ProductionDocumentWindow::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}
