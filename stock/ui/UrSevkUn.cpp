#include "stock/ui/UrSevkUn.h"
#include "platform/ui/DocumentNavigator.h"

#include "core/EditGuard.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/SeriesNumberEdits.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/ui/report/Report.h"
#include "stock/ProductionLists.h"
#include "stock/ui/AlanUn.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TUrSevkFrm::TUrSevkFrm(Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setWindowTitle(QStringLiteral("Üretime Sevk"));
    setObjectName(QStringLiteral("UrSevkFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpContext(this, 5000);

    auto* header = new QLabel(QStringLiteral("<b>Üretim İş Emri Oluşturulması</b><br>Tanımlanmış "
                                             "Ürünlerin İstenilen Miktarda Üretimi İçin İş "
                                             "Emrinin Oluşturulması"),
                              this);
    date_ = new QDateEdit(this);
    date_->setCalendarPopup(true);
    series_ = new QLineEdit(this);
    series_->setObjectName(QStringLiteral("SeriesEdit"));
    series_->setMaxLength(4);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("NumberEdit"));
    ack_ = new QLineEdit(this);
    ack_->setMaxLength(50);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), this), 0, 0);
    form->addWidget(date_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Evrak Seri -Sıra No"), this), 1, 0);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(series_);
    seriesRow->addWidget(number_);
    form->addLayout(seriesRow, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 2, 0);
    form->addWidget(ack_, 2, 1);

    grid_ = production::makeGrid(
        this,
        {QStringLiteral("Ürün"), QStringLiteral("Üretilecek Miktar"), QStringLiteral("Birim")},
        {ColMiktar});
    grid_->setObjectName(QStringLiteral("LineGrid"));

    auto* addButton = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("&Sil"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Tamam"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton, deleteButton, saveButton, closeButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* navigator = new DocumentNavigator(this);
    buttons->addWidget(navigator);
    connect(navigator, &DocumentNavigator::editRequested, this, &TUrSevkFrm::editOrder);
    connect(navigator, &DocumentNavigator::cancelRequested, this, &TUrSevkFrm::cancelEdit);
    connect(navigator, &DocumentNavigator::refreshRequested, this, &TUrSevkFrm::refresh);
    buttons->addWidget(makeHideRequestButton(this, this));
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("F8 - Üretim Emri Yazdır"), this));
    status->addWidget(new QLabel(
        session().CompanySettings.EBA == 1 ? QStringLiteral("Ctrl+A - Alan Hesabı") : QString(),
        this));
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    layout->addLayout(status);
    resize(620, 480);

    auto addKey = [this](const QString& text, const QKeySequence& key, auto fn, QWidget* on) {
        auto* a = new QAction(text, on);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        on->addAction(a);
        connect(a, &QAction::triggered, this, fn);
    };
    addKey(
        QStringLiteral("Evrak Listesi"), Qt::Key_F6, [this] { orderList(); }, this);
    addKey(
        QStringLiteral("Üretim Emri Yazdır"), Qt::Key_F8, [this] { print(); }, this);
    addKey(
        QStringLiteral("Alan Hesapla"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { areaQuantity(); }, grid_);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(addButton, &QPushButton::clicked, this, &TUrSevkFrm::newOrder);
    connect(deleteButton, &QPushButton::clicked, this, &TUrSevkFrm::remove);
    connect(saveButton, &QPushButton::clicked, this, &TUrSevkFrm::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(series_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = series_->cursorPosition();
        series_->setText(TrUpperCase(t));
        series_->setCursorPosition(pos);
    });
    connect(series_, &QLineEdit::editingFinished, this, [this] {
        if (!loading_)
            setSeries(series_->text());
    });
    connect(number_, &QLineEdit::editingFinished, this, [this] {
        if (!loading_)
            setNumber(number_->text());
    });
    connect(ack_, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            modified_ = true;
    });
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (!loading_)
            lineChanged(row);
    });
    numbering_ = new SeriesNumberEdits(series_, this);
    numbering_->isNew = [this] { return refNo_ <= 0; };
    numbering_->shownKey = [this] { return refNo_; };
    numbering_->nextNumber = [this](const QString& series) {
        return ProductionOrderStore(tr_).nextNumber(series);
    };
    numbering_->findByNumber = [this](const QString& series, double number) {
        return ProductionOrderStore(tr_).findByNumber(series, number);
    };
    numbering_->takeSeries = [this](const QString& series) { setSeries(series); };
    numbering_->afterDefault = [this] {
        QTimer::singleShot(0, ack_, [this] { ack_->setFocus(); });
    };

    try {
        for (const QVariantMap& r : ProductionLists::recipeProducts(tr_))
            recipes_.append({r.value(QStringLiteral("REFNO")).toInt(),
                             r.value(QStringLiteral("STOKREFNO")).toInt(),
                             r.value(QStringLiteral("STOKADI")).toString(),
                             r.value(QStringLiteral("BIRIM")).toString()});
    } catch (const DbError& e) {
        ShowMsgBox(QStringLiteral("Hata :") + e.message(), QStringLiteral("Dikkat"));
    }
    numbering_->loadDefaultSeries(windowTitle());
    newOrder();
}

const TUrSevkFrm::RecipeChoice* TUrSevkFrm::recipeOf(int urRefNo) const
{
    for (const RecipeChoice& r : recipes_)
        if (r.URREFNO == urRefNo)
            return &r;
    return nullptr;
}

QComboBox* TUrSevkFrm::lineBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColUrun));
}

void TUrSevkFrm::addLine(int recipeRefNo, const Decimal& quantity)
{
    const bool was = loading_;
    loading_ = true;
    const int n = grid_->rowCount();
    grid_->insertRow(n);
    auto* box = new QComboBox(grid_);
    box->addItem(QString(), 0);
    for (const RecipeChoice& r : recipes_)
        box->addItem(r.STOKADI, r.URREFNO);
    box->setCurrentIndex(std::max(0, box->findData(recipeRefNo)));
    grid_->setCellWidget(n, ColUrun, box);
    connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
        for (int row = 0; row < grid_->rowCount(); ++row)
            if (lineBox(row) == box)
                lineChanged(row);
    });
    const RecipeChoice* rc = recipeOf(recipeRefNo);
    production::setCell(grid_, n, ColMiktar,
                        recipeRefNo > 0 ? editableNumberText(quantity) : QString(), true);
    production::setCell(grid_, n, ColBirim, rc ? rc->BIRIM : QString());
    loading_ = was;
}

void TUrSevkFrm::ensureTrailingLine()
{
    const int n = grid_->rowCount();
    if (n > 0 && production::comboKey(lineBox(n - 1)) <= 0)
        return;
    addLine(0, 0);
}

void TUrSevkFrm::lineChanged(int row)
{
    modified_ = true;
    loading_ = true;
    const RecipeChoice* rc = recipeOf(production::comboKey(lineBox(row)));
    production::setCell(grid_, row, ColBirim, rc ? rc->BIRIM : QString());
    loading_ = false;
    // A line whose product was cleared goes (the trailing empty line stays).
    if (!rc && row < grid_->rowCount() - 1)
        grid_->removeRow(row);
    ensureTrailingLine();
}

void TUrSevkFrm::setLine(int row, int recipeRefNo, const Decimal& quantity)
{
    ensureTrailingLine();
    row = std::min(row, grid_->rowCount() - 1);
    lineBox(row)->setCurrentIndex(std::max(0, lineBox(row)->findData(recipeRefNo)));
    grid_->item(row, ColMiktar)->setText(editableNumberText(quantity));
    lineChanged(row);
}

void TUrSevkFrm::setDescription(const QString& text)
{
    ack_->setText(text);
    modified_ = true;
}

void TUrSevkFrm::showOrder(const ProductionOrderDoc& d)
{
    loading_ = true;
    refNo_ = d.REFNO;
    date_->setDate(d.TARIH);
    series_->setText(d.EVRAKSERI);
    number_->setText(production::documentNumberText(d.EVRAKNO));
    ack_->setText(d.ACK);
    grid_->setRowCount(0);
    for (const OrderLine& l : d.lines)
        addLine(l.URREFNO, l.MIKTAR);
    ensureTrailingLine();
    loading_ = false;
    modified_ = false;
    guard_.arm();
}

void TUrSevkFrm::newOrder()
{
    ProductionOrderDoc d;
    d.TARIH = session().WorkDate.isValid() ? session().WorkDate : QDate::currentDate();
    showOrder(d);
    modified_ = true; // a new order is always saved
    date_->setFocus();
}

bool TUrSevkFrm::openOrder(int refNo)
{
    try {
        const auto d = ProductionOrderStore(tr_).load(refNo);
        if (!d)
            return false;
        showOrder(*d);
        return true;
    } catch (const DbError& e) {
        ShowMsgBox(QStringLiteral("Hata :") + e.message(), QStringLiteral("Dikkat"));
        return false;
    }
}

void TUrSevkFrm::editOrder()
{
    if (guard_.allowSave(refNo_ > 0))
        date_->setFocus();
}

void TUrSevkFrm::cancelEdit()
{
    const bool armed = guard_.armed();
    if (refNo_ <= 0 || !openOrder(refNo_))
        newOrder();
    if (!armed)
        guard_.disarm(); // going back to what was saved does not make it a loaded order
}

void TUrSevkFrm::refresh()
{
    // Reading the stored order again is what going back to it does.
    cancelEdit();
}

void TUrSevkFrm::applyDefaultSeries()
{
    numbering_->enterSeries();
}

QString TUrSevkFrm::defaultSeries() const
{
    return numbering_->DefaultSeries;
}

void TUrSevkFrm::setSeries(const QString& series)
{
    series_->setText(TrUpperCase(series).left(4));
    if (const auto next = numbering_->proposeNumber(series_->text()))
        number_->setText(QString::number(*next));
}

void TUrSevkFrm::setNumber(const QString& number)
{
    number_->setText(number);
    const QVariant n = production::typedDocumentNumber(number);
    if (n.isNull())
        return;
    if (const auto key = numbering_->storedDocument(series_->text(), n.toDouble()))
        openOrder(*key);
}

ProductionOrderDoc TUrSevkFrm::currentOrder() const
{
    ProductionOrderDoc d;
    d.REFNO = refNo_;
    d.TARIH = date_->date();
    d.EVRAKSERI = series_->text();
    d.EVRAKNO = production::typedDocumentNumber(number_->text());
    d.ACK = ack_->text();
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const RecipeChoice* rc = recipeOf(production::comboKey(lineBox(row)));
        if (!rc)
            continue;
        d.lines.append({rc->URREFNO, rc->STOKREFNO, production::cellNumber(grid_, row, ColMiktar)});
    }
    return d;
}

void TUrSevkFrm::save()
{
    if (!modified_)
        return;
    if (!guard_.allowSave(refNo_ > 0))
        return;
    if (!runSave([&] { refNo_ = ProductionOrderStore(tr_).save(currentOrder()); },
                 DoneMessage::Skip))
        return;
    modified_ = false;
    guard_.disarm();
    showSaveDone();
}

void TUrSevkFrm::remove()
{
    if (!allowDeleteRecord(refNo_ > 0))
        return;
    if (ShowMsgBox(QStringLiteral("BU SEVK EMRİ SİLİNECEK EMİN MİSİNİZ ?"),
                   QStringLiteral("Dikkat"), 0, 0, MsgDlgType::Confirmation,
                   MsgDlgButton::Yes | MsgDlgButton::No) != mrYes)
        return;
    if (!runDelete([&] {
            try {
                ProductionOrderStore(tr_).remove(refNo_);
            } catch (const OrderInUse&) {
                ShowMsgBox(orderInUseMessage(), QStringLiteral("DİKKAT"));
                return false;
            }
            return true;
        }))
        return;
    loading_ = true;
    grid_->setRowCount(0);
    loading_ = false;
    newOrder();
}

void TUrSevkFrm::orderList()
{
    TSevkListFrm list(tr_, this);
    if (const std::optional<int> order = list.pickKey())
        openOrder(*order);
}

void TUrSevkFrm::areaQuantity()
{
    const int row = grid_->currentRow();
    if (row < 0 || grid_->currentColumn() != ColMiktar)
        return;
    TAlanFrm dialog(this);
    const Decimal area = dialog.run().value_or(Decimal()); // a cancel enters nothing
    if (area > 0) {
        grid_->item(row, ColMiktar)->setText(editableNumberText(area));
        lineChanged(row);
    }
}

bool TUrSevkFrm::buildReport(Report& report, QString* error) const
{
    if (!report.load(programFolder(), QStringLiteral(".\\FRF\\URSEVK.FRF"))) {
        if (error)
            *error = report.error();
        return false;
    }
    const ProductionOrderDoc d = currentOrder();
    ReportDataset head({QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO"),
                        QStringLiteral("TARIH"), QStringLiteral("ACK")});
    head.appendRow({d.EVRAKSERI, production::documentNumberText(d.EVRAKNO), d.TARIH, d.ACK});
    ReportDataset lines(
        {QStringLiteral("URADI"), QStringLiteral("MIKTAR"), QStringLiteral("BIRIM")});
    for (const OrderLine& l : d.lines) {
        const RecipeChoice* rc = recipeOf(l.URREFNO);
        lines.appendRow(
            {rc ? rc->STOKADI : QString(), l.MIKTAR.toVariant(), rc ? rc->BIRIM : QString()});
    }
    report.data().setDataset(QStringLiteral("Sevk"), head);
    report.data().setDataset(QStringLiteral("Tmp"), lines);
    report.data().setDetailFill(QStringLiteral("Tmp"),
                                [lines](const ReportMasterRow&) { return lines; });
    return true;
}

void TUrSevkFrm::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

TSevkListFrm::TSevkListFrm(Transaction& tr, QWidget* parent)
    : ProductionListDialog(
          QStringLiteral("Üretime Sevk Listesi"),
          {QStringLiteral("Tarih"), QStringLiteral("Seri"), QStringLiteral("No"),
           QStringLiteral("Açıklama"), QStringLiteral("Üretim Dönüşü")},
          QStringLiteral("SevkListFrm"),
          [&tr](const QDate& from, const QDate& to) {
              QList<Row> rows;
              for (const QVariantMap& r : ProductionLists::shipments(tr, from, to))
                  rows.append({r.value(QStringLiteral("REFNO")).toInt(),
                               {r.value(QStringLiteral("TARIH"))
                                    .toDate()
                                    .toString(QStringLiteral("dd.MM.yyyy")),
                                r.value(QStringLiteral("EVRAKSERI")).toString(),
                                production::documentNumberText(r.value(QStringLiteral("EVRAKNO"))),
                                r.value(QStringLiteral("ACK")).toString(),
                                r.value(QStringLiteral("DONUS"))
                                    .toDate()
                                    .toString(QStringLiteral("dd.MM.yyyy"))}});
              return rows;
          },
          parent)
{
}
