/*
 * Builds the year-end transfer window and drives one run from its start button. Choosing a company
 * refills both period lists; the start handler checks the choice, takes the period lock, connects
 * the two databases, asks the transfer for refusals and missing data, and only then runs it. The
 * run works inside the button's handler and pumps events from its progress callbacks, so running_
 * blocks a second start and closing while it lasts. succeeded_ keeps the button off after a
 * success. Connections and lock are given up before the success message is shown.
 */
#include "admin/ui/DevirUn.h"

#include "admin/DonemStore.h"
#include "admin/YearEndDatabases.h"
#include "core/Clock.h"
#include "core/MsgBox.h"
#include "core/PeriodTransferLock.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/NumberEditing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravon {

namespace {

// The position of a text becomes the id of its button, and options() passes that id on as the
// option's number. The order of the texts must therefore follow the numbering in YearEndOptions:
// the third stock text has id 2, which is the last purchase price. chosen must be a valid
// position, as group->button() gives null for an unknown id.
QButtonGroup* optionBox(QWidget* parent, QVBoxLayout* layout, const QString& title,
                        const QStringList& texts, int chosen)
{
    auto* box = new QGroupBox(title, parent);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], box);
        group->addButton(button, i);
        boxLayout->addWidget(button);
    }
    group->button(chosen)->setChecked(true);
    layout->addWidget(box);
    return group;
}

QDateEdit* dateEdit(QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    setUpDateBox(edit);
    edit->setDate(core::Clock::today());
    return edit;
}

// Lets the window repaint and answer between rows of the run.
void keepResponsive()
{
    // This delivers user input as well as repaints, so clicks and close requests arrive in the
    // middle of a run; running_ is what holds them off.
    QCoreApplication::processEvents();
}

} // namespace

// systemTr is kept as a reference and used again on each change of company and for the period
// lock, so it must outlive the window.
TDevirFrm::TDevirFrm(db::Transaction& systemTr, QWidget* parent)
    : QDialog(parent), systemTr_(systemTr)
{
    setWindowTitle(QStringLiteral("Devir İşlemleri"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    Firma = new QComboBox(this);
    EDonem = new QComboBox(this);
    YDonem = new QComboBox(this);
    DevirTarihi = dateEdit(this);
    form->addRow(QStringLiteral("Devir Yapılacak Firma"), Firma);
    form->addRow(QStringLiteral("Devredilecek Dönem"), EDonem);
    form->addRow(QStringLiteral("Yeni Dönem"), YDonem);
    form->addRow(QStringLiteral("Devir Tarihi"), DevirTarihi);
    layout->addLayout(form);

    StokSecenek = optionBox(this, layout, QStringLiteral(" Stok Devir Seçenekleri  "),
                            {QStringLiteral("Stok Bakiyeleri Devredilmesin"),
                             QStringLiteral("Bakiyede Maliyet Hesabı (ORTALAMA)"),
                             QStringLiteral("Bakiyede Maliyet Hesabı (Son Satınalma Fiyatı)")},
                            2);
    auto* idle = new QHBoxLayout;
    Hareketsiz = new QCheckBox(QStringLiteral("Hareketsiz stokları aktarma"), this);
    HareketsizTarih = dateEdit(this);
    HareketsizText = new QLabel(QStringLiteral("tarihinden bu yana hareket görmeyenler"), this);
    idle->addWidget(Hareketsiz);
    idle->addWidget(HareketsizTarih);
    idle->addWidget(HareketsizText);
    idle->addStretch();
    layout->addLayout(idle);
    // toggled comes only on a change, so the unchecked starting state has to be set by hand.
    HareketsizTarih->setVisible(false);
    HareketsizText->setVisible(false);
    // Only the visibility follows the box. options() passes the date either way, and
    // skipIdleStocks tells whether it counts.
    connect(Hareketsiz, &QCheckBox::toggled, this, [this](bool on) {
        HareketsizTarih->setVisible(on);
        HareketsizText->setVisible(on);
    });

    CariSecenek =
        optionBox(this, layout, QStringLiteral(" Cari Devir Seçenekleri "),
                  {QStringLiteral("Cari Bakiyeleri Devredilmesin"),
                   QStringLiteral("Cari Bakiyeleri İlk Para Birimi Cinsinden Devredilsin"),
                   QStringLiteral("Cari Bakiyeleri Alternatif Döviz Cinsinden Devredilsin")},
                  1);
    auto* rate = new QHBoxLayout;
    KurLabel = new QLabel(QStringLiteral("Devir Tarihi Kuru"), this);
    Kur = new QLineEdit(this);
    setNumberInput(Kur, platform::NumberRule::decimal());
    core::guardTypedNumber(Kur, {QStringLiteral("Devir Tarihi Kuru")}, core::TypedKind::Rate);
    rate->addWidget(KurLabel);
    rate->addWidget(Kur);
    rate->addStretch();
    layout->addLayout(rate);
    KurLabel->setVisible(false);
    Kur->setVisible(false);
    // The signal comes for the button switched off as well as for the one switched on. Going from
    // option 1 to 2 reports (1, false) and (2, true); only id 2 matters here, and its false hides
    // the rate again.
    connect(CariSecenek, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (id == 2) {
            KurLabel->setVisible(on);
            Kur->setVisible(on);
        }
    });

    GiderSecenek =
        optionBox(this, layout, QStringLiteral(" Gider Kalemleri Devir Seçenekleri "),
                  {QStringLiteral("Bakiyeli Devir"), QStringLiteral("Bakiyesiz Devir")}, 0);

    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Durum Bilgisi"), this));
    Durum = new QLabel(this);
    Durum->setFrameShape(QFrame::StyledPanel);
    status->addWidget(Durum, 1);
    layout->addLayout(status);
    Progress = new QProgressBar(this);
    // A range of 0 to 1 shows an empty bar; 0 to 0 would turn it into a moving busy indicator.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    layout->addWidget(Progress);
    EksiBakiyeler = new QListWidget(this);
    EksiBakiyeler->setVisible(false);
    layout->addWidget(EksiBakiyeler);

    Baslat = new QPushButton(QStringLiteral("Başlat"), this);
    // Enter in one of the fields must not start a transfer.
    Baslat->setAutoDefault(false);
    layout->addWidget(Baslat, 0, Qt::AlignRight);
    connect(Baslat, &QPushButton::clicked, this, &TDevirFrm::BaslatClick);

    companies_ = SirketStore(systemTr_).list();
    for (const SirketRow& c : companies_)
        Firma->addItem(c.UNVAN, c.REFNO);
    // A combo box selects its first item when it is filled, so the choice is cleared to make the
    // user pick a company. The signal is connected afterwards, which keeps the filling from
    // loading periods.
    Firma->setCurrentIndex(-1);
    connect(Firma, &QComboBox::currentIndexChanged, this, &TDevirFrm::companyChanged);
    resize(560, sizeHint().height());
}

TDevirFrm::~TDevirFrm() = default;

// The periods are loaded through the index signal. Choosing the company that is already current
// sends none, so the periods chosen for it stay.
bool TDevirFrm::selectCompany(int refNo)
{
    const int index = Firma->findData(refNo);
    if (index < 0)
        return false;
    Firma->setCurrentIndex(index);
    return true;
}

// Both lists get the same periods and start with none chosen. Picking one period on both sides is
// not stopped here; the transfer's refusal() finds it by comparing the database files.
void TDevirFrm::companyChanged()
{
    EDonem->clear();
    YDonem->clear();
    if (Firma->currentIndex() < 0)
        return;
    for (const DonemRow& p : DonemStore(systemTr_).periodsOf(Firma->currentData().toInt())) {
        EDonem->addItem(p.DONEM);
        YDonem->addItem(p.DONEM);
    }
    EDonem->setCurrentIndex(-1);
    YDonem->setCurrentIndex(-1);
}

// Reads the controls as they stand at the call. The rate is taken even while its field is hidden,
// and is used with account option 2 only.
YearEndOptions TDevirFrm::options() const
{
    YearEndOptions o;
    o.transferDate = DevirTarihi->date();
    o.stockOption = StokSecenek->checkedId();
    o.skipIdleStocks = Hareketsiz->isChecked();
    o.idleSince = HareketsizTarih->date();
    o.accountOption = CariSecenek->checkedId();
    o.alternateRate = core::typedRateOf(Kur); // checked before the transfer starts
    o.expenseOption = GiderSecenek->checkedId();
    return o;
}

void TDevirFrm::BaslatClick()
{
    // The disabled button stops clicks, but BaslatClick is public and can be called directly, so
    // the state is tested here too.
    if (running_ || succeeded_)
        return;
    if (Firma->currentIndex() < 0 || EDonem->currentIndex() < 0 || YDonem->currentIndex() < 0) {
        core::ShowMsgBox(QStringLiteral("Firma, devredilecek dönem ve yeni dönem seçilmelidir."),
                         QStringLiteral("DİKKAT"));
        return;
    }
    if (!core::typedNumbersTaken(this))
        return;
    running_ = true;
    Baslat->setEnabled(false);
    EksiBakiyeler->clear();
    EksiBakiyeler->setVisible(false);
    Progress->setRange(0, 1);
    Progress->setValue(0);

    YearEndConnections connections;
    // Held from before the first read to the end: no clerk is in either period meanwhile.
    core::PeriodTransferLock alone(systemTr_.database());
    try {
        const std::optional<core::Refusal> clerksIn = alone.acquire(
            Firma->currentData().toInt(), {EDonem->currentText(), YDonem->currentText()});
        // Connecting is tried only once the lock is held. The text is empty also when clerks are
        // logged in, so clerksIn has to be tested before it.
        const QString notFound =
            clerksIn ? QString()
                     : connections.connect(core::session().LinkCfg, Firma->currentData().toInt(),
                                           EDonem->currentText(), YDonem->currentText());
        if (clerksIn) {
            core::showRefusal(*clerksIn);
        } else if (!notFound.isEmpty()) {
            core::ShowMsgBox(notFound, QString());
        } else {
            YearEndProgress progress;
            progress.status = [this](const QString& text) {
                // The label is set before onStatus is called, so when that throws, the window
                // already names the step that was broken off.
                Durum->setText(text);
                if (onStatus)
                    onStatus(text);
                keepResponsive();
            };
            progress.progress = [this](qint64 done, qint64 total) {
                // The bar counts in int, so larger totals are cut: 3,000,000,000 rows give a range
                // up to 2,147,483,647. An empty table gets the range 0 to 1, which avoids the busy
                // indicator.
                Progress->setRange(0, total > 0 ? static_cast<int>(std::min<qint64>(total, INT_MAX))
                                                : 1);
                Progress->setValue(static_cast<int>(std::min<qint64>(done, INT_MAX)));
                keepResponsive();
            };
            YearEndTransfer transfer(connections.source(), connections.target(), options(),
                                     progress);
            // run() makes both checks itself, but would report them by throwing. Asked here first,
            // they appear as plain notices. The list from missing() is kept inside the transfer
            // and not worked out twice, while refusal() is evaluated again by run().
            const std::optional<core::Refusal> refused = transfer.refusal();
            const QStringList missing = refused ? QStringList() : transfer.missing();
            if (refused) {
                core::showRefusal(*refused);
            } else if (!missing.isEmpty()) {
                core::ShowMsgBox(missingInformationMessage(missing), QStringLiteral("DİKKAT"));
            } else {
                // run() returns only after its commit, so succeeded_ stands for rows that are in
                // the new period.
                result_ = transfer.run();
                succeeded_ = true;
                Progress->setRange(0, 1);
                Progress->setValue(1);
            }
        }
    } catch (const YearEndFailure& f) {
        // The step is left out of the text because the status line still shows the last one
        // started.
        core::ShowMsgBox(core::errorMessage(QStringLiteral(" ") + f.message()),
                         QStringLiteral("Hata"), 0, 0, core::MsgDlgType::Error);
    } catch (const db::DbError& e) {
        core::ShowMsgBox(core::errorMessage(QStringLiteral(" ") + e.message()),
                         QStringLiteral("Hata"), 0, 0, core::MsgDlgType::Error);
    }
    // Reached after a refusal, a success and both caught errors alike. The connections go first,
    // so that no clerk can log into a period this window is still attached to.
    connections.close();
    alone.release();
    running_ = false;
    // After a failure the button works again; a new attempt makes its own lock, connections and
    // transfer.
    Baslat->setEnabled(!succeeded_);
    if (succeeded_) {
        core::ShowMsgBox(transferCompletedText(), QString());
        showNegativeBalances();
    }
}

void TDevirFrm::showNegativeBalances()
{
    if (result_.negativeBalances.isEmpty())
        return;
    for (const NegativeBalance& n : result_.negativeBalances)
        EksiBakiyeler->addItem(
            QStringLiteral("%1 / %2 : %3")
                .arg(n.STOKADI, n.DEPOADI, platform::formatNumber(n.MIKTAR, ",0.##")));
    // Shown before the message box, whose text sends the user to the list in the window.
    EksiBakiyeler->setVisible(true);
    core::ShowMsgBox(QStringLiteral("EKSİ BAKİYELİ %1 STOK DEVREDİLMEDİ, LİSTESİ PENCEREDEDİR.")
                         .arg(result_.negativeBalances.size()),
                     QStringLiteral("DİKKAT"));
}

void TDevirFrm::closeEvent(QCloseEvent* event)
{
    // The run is under way in this window's own loop: closing would pull it from under itself.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject() and not through closeEvent(), so the run needs the same
// guard here.
void TDevirFrm::reject()
{
    if (!running_)
        QDialog::reject();
}

} // namespace ravon
