/*
 * Asks how a sale just saved was paid and posts the answer. The constructor builds the widgets;
 * prepare() must run before the dialog is shown, because it writes the amount, loads the POS
 * machines and starts with the whole sum as cash. From then on kind_ decides everything: the
 * choose methods set it, showKind() mirrors it into the check boxes and enabled fields, and
 * collect() picks the amounts to post by it. filling_ is raised while code writes the amount
 * boxes, so that their change signals do not start the split arithmetic again.
 */
#include "finance/ui/HTahUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/ui/FormParts.h"
#include "finance/ui/KeyChoices.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// Hands out one function-local static by reference, so assigning to the result changes how later
// dialogs are run across the whole program until something else is assigned. The default blocks in
// exec().
std::function<void(THTahFrm&)>& THTahFrm::runner()
{
    static std::function<void(THTahFrm&)> run = [](THTahFrm& w) { w.exec(); };
    return run;
}

// The sale is copied into sale_, so the caller's Options may go away while the dialog is open; tr
// is held by reference and must outlive it.
THTahFrm::THTahFrm(db::Transaction& tr, const Options& sale, QWidget* parent)
    : QDialog(parent), tr_(tr), sale_(sale)
{
    setObjectName(QStringLiteral("HTahFrm"));
    setWindowTitle(QStringLiteral("Hızlı Satış Tahsilat"));
    buildUi();
}

void THTahFrm::buildUi()
{
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("TahsilEdilecek"));
    cashBox_ = new QCheckBox(QStringLiteral("Nakit Tahsilat"), this);
    cardBox_ = new QCheckBox(QStringLiteral("Kredi Kartlı Tahsilat"), this);
    splitBox_ = new QCheckBox(QStringLiteral("Nakit + Kredi Kartlı Tahsilat"), this);
    // clicked comes from the user and not from setChecked(), so showKind() can set the boxes
    // without re-entering the choose methods. Clicking the box that is already checked unchecks
    // it, and showKind() at the end of the choose method checks it again.
    connect(cashBox_, &QCheckBox::clicked, this, &THTahFrm::chooseCash);
    connect(cardBox_, &QCheckBox::clicked, this, &THTahFrm::chooseCard);
    connect(splitBox_, &QCheckBox::clicked, this, &THTahFrm::chooseSplit);
    auto* group = new QGroupBox(QStringLiteral(" Tahsilat Tipi "), this);
    auto* groupLayout = new QVBoxLayout(group);
    for (QCheckBox* b : {cashBox_, cardBox_, splitBox_})
        groupLayout->addWidget(b);

    cash_ = new EnterMoneyEdit(this);
    cash_->setObjectName(QStringLiteral("NakitTutar"));
    card_ = new EnterMoneyEdit(this);
    card_->setObjectName(QStringLiteral("KKTutar"));
    core::guardTypedNumber(cash_, {QStringLiteral("Nakit Tutar")});
    core::guardTypedNumber(card_, {QStringLiteral("K.K. Tutar")});
    // The typed amount is read from its text, never from the box's binary value.
    // The box being typed is not written back while the clerk types (its text would be
    // reformatted under the cursor); only the other box follows.
    connect(cash_, &EnterDoubleEdit::valueChanged, this, [this] {
        if (!filling_)
            cashTaken();
    });
    connect(card_, &EnterDoubleEdit::valueChanged, this, [this] {
        if (!filling_)
            cardTaken();
    });
    machine_ = new EnterComboBox(this);
    machine_->setObjectName(QStringLiteral("PosMakinesi"));
    // activated is not raised by setCurrentIndex(), so code that selects a machine, as prepare()
    // and setMachine() do, has to call machineChosen() itself.
    connect(machine_, &QComboBox::activated, this, [this] { machineChosen(); });
    instalment_ = new EnterComboBox(this);
    instalment_->setObjectName(QStringLiteral("TaksitMiktari"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nakit Tutar"), cash_);
    form->addRow(QStringLiteral("K.K. Tutar"), card_);
    form->addRow(QStringLiteral("Pos Makinesi"), machine_);
    form->addRow(QStringLiteral("Taksit Miktarı"), instalment_);

    auto* collectButton = new QPushButton(QStringLiteral("Tahsil Et"), this);
    collectButton->setObjectName(QStringLiteral("TahsilEtButton"));
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    // Push buttons in a dialog are auto-default, so Enter in an amount box could otherwise press
    // one of them.
    for (QPushButton* b : {collectButton, cancel})
        b->setAutoDefault(false);
    connect(collectButton, &QPushButton::clicked, this, &THTahFrm::collect);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const QList<std::pair<QString, QKeySequence>> items{
        {QStringLiteral("Nakit Tahsilatı Seç"), Qt::Key_F9},
        {QStringLiteral("Kredi Kartlı Tahsilatı Seç"), Qt::Key_F10},
        {QStringLiteral("Nakit + Kredi Kartlı Tahsilat"), Qt::Key_F11},
        {QStringLiteral("Tahsil Et"), Qt::Key_F2}};
    // Paired with items by index: position 3 is F2 and runs collect(). Change both lists together
    // and in the same order.
    const QList<std::function<void()>> runs{[this] { chooseCash(); }, [this] { chooseCard(); },
                                            [this] { chooseSplit(); }, [this] { collect(); }};
    for (int i = 0; i < items.size(); ++i) {
        auto* a = new QAction(items[i].first, this);
        a->setShortcut(items[i].second);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, runs[i]);
        addAction(a);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("Tahsil Edilecek Tutar"), this));
    amountRow->addWidget(amount_);
    amountRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(collectButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(QStringLiteral("Hızlı Satış Tahsilatı"),
                                     QStringLiteral("Satış İşlemine Ait Tahsilatın Belirlenmesi "
                                                    "İşlemi"),
                                     this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(amountRow);
    body->addWidget(group);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels({QStringLiteral("F9 - Nakit Tahsilatı Seç"),
                                        QStringLiteral("F10 - Kredi Kartlı Tahsilatı Seç"),
                                        QStringLiteral("F11 - Nakit + Kredi Kartı"),
                                        QStringLiteral("F2 - Tahsil Et")},
                                       this));
}

// The order matters: the machine list is filled before machineChosen() reads the chosen key from
// it, and chooseCash() comes last to set the opening amounts and disable the card fields. A
// database error is shown but does not stop the dialog; on a first call machines_ is then empty
// and cash can still be chosen.
void THTahFrm::prepare()
{
    amount_->setText(platform::formatFixed(sale_.amount, 2));
    try {
        machines_ = finance::PosStore(tr_).machinesByName();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    KeyChoices choices;
    for (const finance::PosMachine& m : machines_)
        choices << qMakePair(m.REFNO, m.ADI);
    fillKeyChoices(machine_, choices);
    if (!machines_.isEmpty())
        machine_->setCurrentIndex(0);
    machineChosen();
    chooseCash();
}

// Rebuilds the instalment choices for the chosen machine. With no positive key, or after a
// database error, rates stays empty, so the list is rebuilt from no rates instead of keeping those
// of the previous machine.
void THTahFrm::machineChosen()
{
    QList<finance::PosRate> rates;
    const int pos = chosenKey(machine_);
    try {
        if (pos > 0)
            rates = finance::PosStore(tr_).rates(pos);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    instalment_->clear();
    instalment_->addItems(finance::instalmentTexts(rates));
}

// Cash disables the card amount, machine and instalment boxes, card disables the cash amount, and
// a split leaves all four enabled. The amounts are not touched here; the choose methods write
// them.
void THTahFrm::showKind()
{
    cashBox_->setChecked(kind_ == finance::SaleCollectionKind::Cash);
    cardBox_->setChecked(kind_ == finance::SaleCollectionKind::Card);
    splitBox_->setChecked(kind_ == finance::SaleCollectionKind::CashAndCard);
    const bool card = kind_ != finance::SaleCollectionKind::Cash;
    cash_->setEnabled(kind_ != finance::SaleCollectionKind::Card);
    card_->setEnabled(card);
    machine_->setEnabled(card);
    instalment_->setEnabled(card);
}

// Drops any split typed before: for a sale of 100.00 the boxes become 100.00 cash and 0.00 card.
void THTahFrm::chooseCash()
{
    kind_ = finance::SaleCollectionKind::Cash;
    filling_ = true;
    card_->setDecimalValue(db::Decimal());
    cash_->setDecimalValue(sale_.amount);
    filling_ = false;
    showKind();
}

void THTahFrm::chooseCard()
{
    kind_ = finance::SaleCollectionKind::Card;
    filling_ = true;
    cash_->setDecimalValue(db::Decimal());
    card_->setDecimalValue(sale_.amount);
    filling_ = false;
    // Goes back to the first instalment choice, whatever was picked earlier.
    instalment_->setCurrentIndex(0);
    showKind();
}

// Both boxes start at zero, so the first amount typed decides the other one.
void THTahFrm::chooseSplit()
{
    kind_ = finance::SaleCollectionKind::CashAndCard;
    filling_ = true;
    cash_->setDecimalValue(db::Decimal());
    card_->setDecimalValue(db::Decimal());
    filling_ = false;
    showKind();
}

// Silences the box's signal and calls cashTaken() directly, so the card box follows exactly once,
// even when the amount equals the one already shown and no change would be signalled.
void THTahFrm::typeCash(const db::Decimal& amount)
{
    filling_ = true;
    cash_->setDecimalValue(amount);
    filling_ = false;
    cashTaken();
}

void THTahFrm::typeCard(const db::Decimal& amount)
{
    filling_ = true;
    card_->setDecimalValue(amount);
    filling_ = false;
    cardTaken();
}

// In a split, the card gets what the cash leaves open: of 100.00, cash 30.00 makes card 70.00. A
// zero is ignored, so emptying the box does not move the full sum to the card. filling_ keeps the
// write to card_ from running cardTaken(), which would write back into the box being typed.
void THTahFrm::cashTaken()
{
    filling_ = true;
    if (kind_ == finance::SaleCollectionKind::CashAndCard && !cash_->decimalValue().isZero())
        card_->setDecimalValue(sale_.amount - cash_->decimalValue());
    filling_ = false;
}

// The same rule in the other direction: card 45.50 of 100.00 leaves 54.50 as cash. The box typed
// last wins.
void THTahFrm::cardTaken()
{
    filling_ = true;
    if (kind_ == finance::SaleCollectionKind::CashAndCard && !card_->decimalValue().isZero())
        cash_->setDecimalValue(sale_.amount - card_->decimalValue());
    filling_ = false;
}

void THTahFrm::setMachine(int posRefNo)
{
    chooseKey(machine_, posRefNo);
    machineChosen();
}

// A text that is not in the list gives index -1 and clears the choice. Call it after setMachine(),
// which refills the list.
void THTahFrm::setInstalment(const QString& text)
{
    instalment_->setCurrentIndex(instalment_->findText(text));
}

db::Decimal THTahFrm::cash() const
{
    return cash_->decimalValue();
}

db::Decimal THTahFrm::card() const
{
    return card_->decimalValue();
}

bool THTahFrm::collect()
{
    if (!core::typedNumbersTaken(this))
        return false;
    finance::SaleCollectionRequest r;
    r.saleMode = sale_.saleMode;
    r.cariRefNo = sale_.cariRefNo;
    r.docSeries = sale_.docSeries;
    r.docNo = sale_.docNo;
    r.kind = kind_;
    // The side that kind_ excludes is sent as zero, whatever its box holds.
    r.cash = kind_ == finance::SaleCollectionKind::Card ? db::Decimal() : cash();
    r.card = kind_ == finance::SaleCollectionKind::Cash ? db::Decimal() : card();
    r.posRefNo = chosenKey(machine_);
    r.instalment = instalment_->currentText();
    finance::SaleCollectionPosting posting(tr_);
    // The refusal check runs inside the same save as the posting, so a refused request leaves
    // before post() is reached.
    if (!core::runSave([&] {
            if (const auto refused = posting.refusal(r)) {
                core::showRefusal(*refused);
                return false;
            }
            posting.post(r);
            return true;
        }))
        return false;
    // Reached after a successful save; the earlier returns leave the dialog open with its amounts.
    accept();
    return true;
}
