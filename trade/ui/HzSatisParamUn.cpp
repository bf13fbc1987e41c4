/*
 * Edits the quick-sale presets on two pages built by the same code; index 0 of customer_, depot_
 * and series_ is the company's page, index 1 the point of sale's. The company's presets are read
 * on opening, a point's when the second page comes up or another point is chosen. Each load also
 * fills the page's StoredState, which the save of that page hands back, so a page must be loaded
 * before it is saved. "Tamam" only closes the dialog and writes nothing.
 */
#include "trade/ui/HzSatisParamUn.h"

#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/FormHeader.h"
#include "core/ui/RefusalBoxes.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "finance/ui/KeyChoices.h"
#include "platform/ui/EnterEdits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

KeyChoices depotChoices(db::Transaction& tr)
{
    return keyChoicesOf(lookups::depotsByName(tr));
}

} // namespace

THzSatisParamFrm::THzSatisParamFrm(db::Transaction& companyTr, db::Transaction& systemTr,
                                   QWidget* parent)
    : QDialog(parent), tr_(companyTr), sysTr_(systemTr)
{
    setObjectName(QStringLiteral("HzSatisParamFrm"));
    setWindowTitle(QStringLiteral("Hızlı Satış Ayarları"));
    setWindowFlag(Qt::Tool);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildPage(0), QStringLiteral("Hızlı Satış Ayarları"));
    tabs_->addTab(buildPage(1), QStringLiteral("Satış Noktası Hızlı Satış Ayarları"));
    // The points are read anew each time the second page comes up, which also sets it back to the
    // first point. The first page keeps what it got on opening.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            showPointPage();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(QStringLiteral("Hızlı Satış Başlangıç Ayarları"),
                                     QStringLiteral("Hızlı Satış İçin, Cari, Depo, Fatura Serisi "
                                                    "Gibi Başlangıç Ayarları"),
                                     this));
    layout->addWidget(tabs_, 1);

    // Both lists are read once and serve both pages. They must be in the boxes before showPresets
    // chooses entries from them.
    const KeyChoices customers = accountChoices(tr_);
    const KeyChoices depots = depotChoices(tr_);
    for (int page : {0, 1}) {
        fillKeyChoices(customer_[page], customers, true);
        fillKeyChoices(depot_[page], depots, true);
    }
    showPresets(0, trade::QuickSaleSettings(tr_).company(&companyLoaded_));
    resize(480, 280);
}

// Builds the fields and buttons of either page; page decides which array slot they go to and which
// save "&Kaydet" runs. The box of the points exists on page 1 only, so point_ is set once that
// page is built.
QWidget* THzSatisParamFrm::buildPage(int page)
{
    auto* w = new QWidget(this);
    auto* form = new QFormLayout;
    if (page == 1) {
        point_ = new EnterComboBox(w);
        point_->setObjectName(QStringLiteral("SatisNoktasi"));
        // activated comes only from the user's choice, so selecting an entry from code does not
        // load the presets a second time.
        connect(point_, &QComboBox::activated, this,
                [this] { choosePoint(point_->currentData().toInt()); });
        form->addRow(QStringLiteral("Satış Noktası"), point_);
    }
    customer_[page] = new EnterComboBox(w);
    customer_[page]->setObjectName(QStringLiteral("HSCARIREFNO"));
    depot_[page] = new EnterComboBox(w);
    depot_[page]->setObjectName(page == 0 ? QStringLiteral("HSDEPOREFNO")
                                          : QStringLiteral("DEPOREFNO"));
    // The series the quick sale's invoices take: typed as every document's series is.
    series_[page] = core::makeSeriesBox(w, QStringLiteral("HSFATSERI"));
    form->addRow(QStringLiteral("Hızlı Satış Carisi"), customer_[page]);
    form->addRow(page == 0 ? QStringLiteral("Hızlı Satış Deposu") : QStringLiteral("Satış Deposu"),
                 depot_[page]);
    form->addRow(QStringLiteral("Hızlı Satış Fatura Seri"), series_[page]);

    auto* kaydet = new QPushButton(QStringLiteral("&Kaydet"), w);
    kaydet->setObjectName(QStringLiteral("SaveButton"));
    auto* tamam = new QPushButton(QStringLiteral("Tamam"), w);
    // Without this, Enter in a field could press one of the buttons, as a dialog makes its push
    // buttons automatic defaults.
    for (QPushButton* b : {kaydet, tamam})
        b->setAutoDefault(false);
    connect(kaydet, &QPushButton::clicked, this,
            [this, page] { page == 0 ? saveCompany() : savePoint(); });
    connect(tamam, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(tamam);
    auto* layout = new QVBoxLayout(w);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    return w;
}

void THzSatisParamFrm::showPresets(int page, const trade::QuickSalePresets& p)
{
    chooseKey(customer_[page], p.HSCARIREFNO);
    chooseKey(depot_[page], p.DEPOREFNO);
    series_[page]->setText(p.HSFATSERI);
}

// Reads the fields as they stand, saved or not. The series is cut to 4 characters, so "ABCDE" goes
// on as "ABCD".
trade::QuickSalePresets THzSatisParamFrm::presets(int page) const
{
    return {chosenKey(customer_[page]), chosenKey(depot_[page]), series_[page]->text().left(4)};
}

void THzSatisParamFrm::showPointPage()
{
    // A caller may ask for the page while the first one is in front. The switch then does the
    // loading through the signal, and returning here keeps it from being done twice.
    if (tabs_->currentIndex() != 1) {
        tabs_->setCurrentIndex(1); // comes back here through currentChanged
        return;
    }
    QList<trade::SalesPointChoice> points;
    try {
        points = trade::QuickSaleSettings::salesPoints(sysTr_, core::session().FirmRefNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // The second page cannot stay up without a point to show, so the first one comes back; that
    // switch loads nothing, as the handler acts on page 1 only.
    if (points.isEmpty()) {
        core::ShowMsgBox(QStringLiteral("TANIMLI SATIŞ NOKTASI YOK"), QStringLiteral("DİKKAT"));
        tabs_->setCurrentIndex(0);
        return;
    }
    KeyChoices choices;
    for (const trade::SalesPointChoice& p : points)
        choices << qMakePair(p.REFNO, p.SANOKADI);
    // Filling the box and setting its index do not raise activated, so the first point's presets
    // have to be loaded by the explicit call below.
    fillKeyChoices(point_, choices);
    point_->setCurrentIndex(0);
    choosePoint(points.first().REFNO);
}

// Loads one point's presets and refreshes pointLoaded_ for it, so that the next save is measured
// against this point and not the one shown before.
void THzSatisParamFrm::choosePoint(int sanokRefNo)
{
    chooseKey(point_, sanokRefNo);
    std::optional<trade::QuickSalePresets> p;
    try {
        p = trade::QuickSaleSettings(tr_).salesPoint(sanokRefNo, &pointLoaded_);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // A point without presets gets empty ones; otherwise the previous point's customer, depot and
    // series would stay in the fields and could be saved under this point.
    showPresets(1, p.value_or(trade::QuickSalePresets()));
}

void THzSatisParamFrm::setCustomer(int page, int cariRefNo)
{
    chooseKey(customer_[page], cariRefNo);
}

void THzSatisParamFrm::setDepot(int page, int depoRefNo)
{
    chooseKey(depot_[page], depoRefNo);
}

void THzSatisParamFrm::setSeries(int page, const QString& series)
{
    series_[page]->setText(series);
}

bool THzSatisParamFrm::saveCompany()
{
    // The company's presets live in its stored settings row.
    if (!core::allowSaveRecord(true))
        return false;
    if (!core::runSave(
            [&] { trade::QuickSaleSettings(tr_).saveCompany(presets(0), &companyLoaded_); }))
        return false;
    return true;
}

bool THzSatisParamFrm::savePoint()
{
    // With no entry chosen in the box the point is 0.
    const int point = point_->currentIndex() < 0 ? 0 : chosenKey(point_);
    return core::runSave([&] {
        // Whether the point already has presets decides if this is a change of stored data or a
        // first entry. This read passes no StoredState, so pointLoaded_ still describes what the
        // page was loaded with.
        if (!core::allowSaveRecord(trade::QuickSaleSettings(tr_).salesPoint(point).has_value()))
            return false;
        trade::QuickSaleSettings(tr_).saveSalesPoint(point, presets(1), &pointLoaded_);
        return true;
    });
}
