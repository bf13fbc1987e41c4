/*
 * Builds a dialog that edits date rules in memory, one table row per entry of dateRangeWindows().
 * Choosing a list row leads through windowChosen to showRules, which fills the boxes from table_;
 * UygulaClick carries the boxes back into table_, and done() writes table_ to path_. Changes not
 * applied before another window is chosen or the dialog closes are dropped. The current list row
 * is also the index into dateRangeWindows(), and display names are the keys for finding table
 * rows.
 */
#include "admin/ui/TarihSecUn.h"

#include "core/DateRangeRules.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/ui/EnterEdits.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace ravon {

namespace {

QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press
    // one.
    button->setAutoDefault(false);
    return button;
}

QComboBox* makeRuleList(const QStringList& texts, const char* name, QWidget* parent)
{
    auto* box = new EnterComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(texts);
    // Filling an empty combo box selects its first entry; -1 keeps "no rule chosen" distinct from
    // rule 0.
    box->setCurrentIndex(-1);
    return box;
}

QSpinBox* makeCount(const char* name, int maximum, const QString& caption, QWidget* parent)
{
    auto* spin = new EnterSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    core::guardTypedNumber(spin, {caption, platform::NumberRule::whole()}, core::TypedKind::Whole);
    // Stays disabled until followRule enables it for a rule that needs the count.
    spin->setEnabled(false);
    return spin;
}

// A count has a value only for the rule that uses it.
void followRule(QSpinBox* count, bool used)
{
    // Zeroing here means UygulaClick stores 0 for a count that the rule does not use, not a
    // leftover from an earlier choice.
    if (!used)
        count->setValue(0);
    count->setEnabled(used);
}

} // namespace

TTarihSecFrm::TTarihSecFrm(const QString& path, QWidget* parent) : QDialog(parent), path_(path)
{
    setObjectName(QStringLiteral("TarihSecFrm"));
    setWindowTitle(QStringLiteral("Tarih Aralığı Ayarları"));

    auto* listBox = new QGroupBox(QStringLiteral("Tarih Aralığı Bulunan Modüller"), this);
    Moduller = new QListWidget(listBox);
    Moduller->setObjectName(QStringLiteral("Moduller"));
    // The rows must keep the order of dateRangeWindows(), because the handlers index that list by
    // row number; sorting the widget would show and save rules under the wrong window.
    for (const DateRangeWindow& w : dateRangeWindows())
        Moduller->addItem(w.displayName);
    (new QVBoxLayout(listBox))->addWidget(Moduller);

    Grup = new QGroupBox(this);
    Grup->setObjectName(QStringLiteral("Grup"));
    auto* startBox = new QGroupBox(QStringLiteral("Başlangıç Tarihi"), Grup);
    BasTarih = makeRuleList(startRuleTexts(), "BasTarih", startBox);
    BtAy = makeCount("BtAy", core::MaxRuleMonths, QStringLiteral("Ay Miktarı ( X )"), startBox);
    BtGun = makeCount("BtGun", core::MaxRuleDays, QStringLiteral("Gün Miktarı ( X )"), startBox);
    auto* startForm = new QFormLayout(startBox);
    startForm->addRow(BasTarih);
    startForm->addRow(QStringLiteral("Ay Miktarı ( X )"), BtAy);
    startForm->addRow(QStringLiteral("Gün Miktarı ( X )"), BtGun);
    auto* endBox = new QGroupBox(QStringLiteral("Bitiş Tarihi"), Grup);
    SonTarih = makeRuleList(endRuleTexts(), "SonTarih", endBox);
    StAy = makeCount("StAy", core::MaxRuleMonths, QStringLiteral("Ay Miktarı ( X )"), endBox);
    StGun = makeCount("StGun", core::MaxRuleDays, QStringLiteral("Gün Miktarı ( X )"), endBox);
    auto* endForm = new QFormLayout(endBox);
    endForm->addRow(SonTarih);
    endForm->addRow(QStringLiteral("Ay Miktarı ( X )"), StAy);
    endForm->addRow(QStringLiteral("Gün Miktarı ( X )"), StGun);
    SifirlaBtn = makeButton(QStringLiteral("&Sıfırla"), "SifirlaBtn", Grup);
    UygulaBtn = makeButton(QStringLiteral("&Uygula"), "UygulaBtn", Grup);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addStretch();
    groupButtons->addWidget(SifirlaBtn);
    groupButtons->addWidget(UygulaBtn);
    auto* groupLayout = new QVBoxLayout(Grup);
    groupLayout->addWidget(startBox);
    groupLayout->addWidget(endBox);
    groupLayout->addLayout(groupButtons);

    TumunuSifirlaBtn =
        makeButton(QStringLiteral("&Tüm Ayarları Sıfırla"), "TumunuSifirlaBtn", this);
    KapatBtn = makeButton(QStringLiteral("Kapat"), "KapatBtn", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TumunuSifirlaBtn);
    buttons->addStretch();
    buttons->addWidget(KapatBtn);
    auto* body = new QHBoxLayout;
    body->addWidget(listBox, 3);
    body->addWidget(Grup, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    resize(860, 480);

    connect(Moduller, &QListWidget::currentRowChanged, this, &TTarihSecFrm::windowChosen);
    connect(BasTarih, &QComboBox::currentIndexChanged, this, &TTarihSecFrm::startRuleChanged);
    connect(SonTarih, &QComboBox::currentIndexChanged, this, &TTarihSecFrm::endRuleChanged);
    connect(UygulaBtn, &QPushButton::clicked, this, &TTarihSecFrm::UygulaClick);
    connect(SifirlaBtn, &QPushButton::clicked, this, &TTarihSecFrm::SifirlaClick);
    connect(TumunuSifirlaBtn, &QPushButton::clicked, this, &TTarihSecFrm::TumunuSifirlaClick);
    connect(KapatBtn, &QPushButton::clicked, this, &QDialog::accept);

    // The table is loaded before a row is selected, and the signals are connected by then:
    // setCurrentRow emits currentRowChanged, so windowChosen fills the boxes for the first window.
    table_.load(path_);
    Moduller->setCurrentRow(0);
}

void TTarihSecFrm::windowChosen()
{
    const int index = Moduller->currentRow();
    Grup->setTitle(index < 0 ? QString()
                             : QLatin1Char(' ') + dateRangeWindows()[index].displayName +
                                   QLatin1Char(' '));
    showRules();
}

// Fills the boxes from the table row of the current window; without a chosen window or a stored
// row both rules show as unselected.
void TTarihSecFrm::showRules()
{
    const int index = Moduller->currentRow();
    const int found = index < 0 ? -1 : table_.find(dateRangeWindows()[index].displayName);
    const DateDefaultRow row = found >= 0 ? table_.rows()[found] : DateDefaultRow{};
    // The rule first: it decides which counts can hold a value.
    const bool known = found >= 0;
    // A stored index past the end of the list shows as no selection.
    BasTarih->setCurrentIndex(known && row.BASTARIH < BasTarih->count() ? row.BASTARIH : -1);
    SonTarih->setCurrentIndex(known && row.SONTARIH < SonTarih->count() ? row.SONTARIH : -1);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, as when
    // two windows share a rule.
    startRuleChanged();
    endRuleChanged();
    // The spin boxes clamp to their range, so a stored count above the maximum shows as the
    // maximum.
    BtAy->setValue(row.BTARIHXAY);
    BtGun->setValue(row.BTARIHXGUN);
    StAy->setValue(row.STARIHXAY);
    StGun->setValue(row.STARIHXGUN);
}

void TTarihSecFrm::startRuleChanged()
{
    // The numbers are positions in startRuleTexts(): 3 uses the months, 4 the days. Going from 3
    // with 6 months to 4 sets BtAy to 0 and disables it, then enables BtGun. Reordering the texts
    // means changing these too.
    followRule(BtAy, BasTarih->currentIndex() == 3);
    followRule(BtGun, BasTarih->currentIndex() == 4);
}

void TTarihSecFrm::endRuleChanged()
{
    // The same positions apply to endRuleTexts().
    followRule(StAy, SonTarih->currentIndex() == 3);
    followRule(StGun, SonTarih->currentIndex() == 4);
}

// Changes only the table in memory; the file follows when the dialog closes.
void TTarihSecFrm::UygulaClick()
{
    const int index = Moduller->currentRow();
    if (index < 0 || !core::typedNumbersTaken(this))
        return;
    DateDefaultRow row;
    const int found = table_.find(dateRangeWindows()[index].displayName);
    if (found >= 0) {
        // Starting from a copy of the stored row keeps fields that this dialog does not edit.
        row = table_.rows()[found];
    } else {
        row.MODULAD = dateRangeWindows()[index].displayName;
        row.FORMADI = dateRangeWindows()[index].windowKey;
    }
    // With no rule selected this stores -1, which showRules displays again as no selection.
    row.BASTARIH = BasTarih->currentIndex();
    row.SONTARIH = SonTarih->currentIndex();
    row.BTARIHXAY = BtAy->value();
    row.BTARIHXGUN = BtGun->value();
    row.STARIHXAY = StAy->value();
    row.STARIHXGUN = StGun->value();
    table_.apply(row);
    hint(UygulaBtn, QStringLiteral("Tarih Aralığı Ayarlandı"));
}

void TTarihSecFrm::SifirlaClick()
{
    const int index = Moduller->currentRow();
    if (index < 0)
        return;
    table_.reset(dateRangeWindows()[index].displayName);
    // Reads the table again, so the boxes match what the reset left there.
    showRules();
    hint(SifirlaBtn, QStringLiteral("Tarih Aralığı Sıfırlandı"));
}

void TTarihSecFrm::TumunuSifirlaClick()
{
    QString error;
    // Acts on the disk at once, unlike the other two buttons. The file goes first: if it cannot be
    // removed, the table and the boxes keep their rules.
    if (!removeCustomDateFile(path_, &error)) {
        core::ShowMsgBox(core::errorMessage(error), QStringLiteral("Dikkat"), 0, 0,
                         core::MsgDlgType::Error);
        return;
    }
    table_.clear();
    showRules();
    hint(TumunuSifirlaBtn, QStringLiteral("Tüm Tarih Aralıkları Sıfırlandı"));
}

void TTarihSecFrm::hint(QPushButton* at, const QString& text)
{
    // Kept for lastHint(), since the balloon itself disappears after 3.5 seconds.
    lastHint_ = text;
    QToolTip::showText(at->mapToGlobal(QPoint(at->width() / 2, at->height() / 2)),
                       QStringLiteral("<b>Bilgi</b><br>") + text, at, QRect(), 3500);
}

// QDialog sends accept, reject and the title bar's close through here, so Esc saves the applied
// rules just as "Kapat" does; there is no way to leave that discards them.
void TTarihSecFrm::done(int result)
{
    QString error;
    if (!table_.write(path_, &error)) {
        // The old file is still in place: nothing the administrator set is lost yet.
        core::ShowMsgBox(core::errorMessage(QStringLiteral("%1 DOSYASI YAZILAMADI (%2)")
                                                .arg(QDir::toNativeSeparators(path_), error)),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Error);
        return;
    }
    QDialog::done(result);
}

} // namespace ravon
