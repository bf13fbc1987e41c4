/*
 * Posts the collection or payment of one cheque or note in a modal dialog. The constructor only
 * builds the widgets; the first show runs prepare(), which reads the instrument through the
 * transaction and fits captions, proposals and the bank box to the operation mode. save() then
 * checks the typed amount and hands everything to PortfolioOperations. Two flags steer the order:
 * prepared_ lets the reading happen once, and editing_ is true just between a successful prepare()
 * and a successful post.
 */
#include "finance/ui/CekTahsilatUn.h"

#include "core/Clock.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace finance::portfolio;

// The family alone decides the captions here. The mode is not looked at until prepare(), so the
// date and amount labels start with the collection wording and may be replaced there.
TCekTahsilatFrm::TCekTahsilatFrm(db::Transaction& tr, const Options& operation, QWidget* parent,
                                 Family family)
    : QDialog(parent), tr_(tr), family_(family), operation_(operation)
{
    const bool cheque = family_ == Family::Cheque;
    setObjectName(cheque ? QStringLiteral("CekTahsilatFrm") : QStringLiteral("SenetTahsilatFrm"));
    setWindowTitle(cheque ? QStringLiteral("Çek Tahsilatı - Ödemesi")
                          : QStringLiteral("Senet Tahsilatı - Ödemesi"));

    auto* group = new QGroupBox(cheque ? QStringLiteral(" Seçilen Çek Bilgileri ")
                                       : QStringLiteral(" Seçilen Senet Bilgileri "),
                                this);
    auto* info = new QGridLayout(group);
    dueValue_ = new QLabel(group);
    numberValue_ = new QLabel(group);
    bankValue_ = new QLabel(group);
    faceValue_ = new QLabel(group);
    int row = 0;
    auto addInfo = [&](const QString& caption, QLabel* value) {
        info->addWidget(new QLabel(caption, group), row, 0);
        info->addWidget(value, row++, 1);
    };
    addInfo(QStringLiteral("Vade Tarihi"), dueValue_);
    addInfo(cheque ? QStringLiteral("Çek No") : QStringLiteral("Senet No"), numberValue_);
    // A note has no bank row, but its label still exists, hidden, so prepare() can set the text
    // without asking for the family.
    if (cheque)
        addInfo(QStringLiteral("Banka"), bankValue_);
    else
        bankValue_->hide();
    addInfo(QStringLiteral("Tutar"), faceValue_);

    dateLabel_ = new QLabel(QStringLiteral("Tahsilat Tarihi"), this);
    amountLabel_ = new QLabel(QStringLiteral("Tahsilat Tutarı"), this);
    bankLabel_ = new QLabel(QStringLiteral("Banka"), this);
    date_ = new EnterDateEdit(this);
    // The local pointer keeps the derived type, because amount_ is declared as a plain QLineEdit
    // and the Enter setting belongs to EnterLineEdit.
    auto* amount = new EnterLineEdit(this);
    amount->setEnterPressesDefault(true);
    amount_ = amount;
    amount_->setAlignment(Qt::AlignRight);
    // save() builds its check from the same rule; change both together, or the box would take
    // texts that save() refuses.
    setNumberInput(amount_, platform::NumberRule{false, 2});
    bank_ = new QComboBox(this);
    auto* save = new QPushButton(QStringLiteral("&Kaydet"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    save->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Tamam"), this);

    auto* form = new QGridLayout;
    form->addWidget(dateLabel_, 0, 0);
    form->addWidget(date_, 0, 1);
    form->addWidget(amountLabel_, 1, 0);
    form->addWidget(amount_, 1, 1);
    form->addWidget(bankLabel_, 2, 0);
    form->addWidget(bank_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 300);

    // The local button is also called save, so the method has to be reached through this.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    // Posting leaves the window open, and this button ends it with reject() either way; exec()
    // therefore does not tell whether something was posted.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TCekTahsilatFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!prepared_ && !prepare())
        reject();
}

// Reads everything first and touches the boxes last, so a database error or a vanished instrument
// leaves them as they were.
bool TCekTahsilatFrm::prepare()
{
    // Set before the first check, so a failed attempt is not repeated by showEvent() or save();
    // editing_ stays false and save() refuses.
    prepared_ = true;
    editing_ = false;
    if (!isOperationMode(operation_.mode))
        return false;
    finance::PortfolioOperations ops(tr_, family_);
    std::optional<finance::Instrument> i;
    QList<QPair<int, QString>> banks;
    try {
        i = finance::PortfolioStore(tr_, family_).load(operation_.cekRefNo);
        if (operation_.mode == 1 || operation_.mode == 3)
            banks = ops.banks();
        if (i && operation_.mode == 1) {
            // The rows go on the bank that holds the instrument, whether or not it is among
            // the bank accounts; the box shows it either way.
            bool listed = false;
            for (const auto& b : banks)
                listed = listed || b.first == i->CARIREFNO;
            // This entry guarantees that the findData() below finds the holding bank; otherwise
            // the locked box would stand empty.
            if (!listed)
                banks.append({i->CARIREFNO, ops.accountTitle(i->CARIREFNO)});
        }
    } catch (const db::DbError& e) {
        core::showError(e);
        return false;
    }
    if (!i) {
        core::ShowMsgBox(finance::operationGoneMessage(family_), QStringLiteral("DİKKAT"));
        return false;
    }
    cheque_ = *i;
    dueValue_->setText(cheque_.VADTARIHI.toString(QStringLiteral("dd.MM.yyyy")));
    numberValue_->setText(cheque_.NUMBER);
    bankValue_->setText(cheque_.BANKA);
    faceValue_->setText(platform::formatFixed(cheque_.TUTAR, 2));
    date_->setDate(core::Clock::today());
    amount_->setText(platform::editableNumberText(cheque_.TUTAR));

    // Payment and bank are two independent halves of the mode: 3 is a payment with a bank, 2 a
    // payment without, 1 a collection with a bank, 0 a collection without.
    const bool payment = operation_.mode == 2 || operation_.mode == 3;
    dateLabel_->setText(payment ? QStringLiteral("Ödeme Tarihi")
                                : QStringLiteral("Tahsilat Tarihi"));
    amountLabel_->setText(payment ? QStringLiteral("Ödeme Tutarı")
                                  : QStringLiteral("Tahsilat Tutarı"));
    const bool withBank = operation_.mode == 1 || operation_.mode == 3;
    bank_->setVisible(withBank);
    bankLabel_->setVisible(withBank);
    // prepare() is public and can run again, so the entries of an earlier run have to go first.
    bank_->clear();
    for (const auto& b : banks)
        bank_->addItem(b.second, b.first);
    if (operation_.mode == 1) {
        bank_->setCurrentIndex(bank_->findData(cheque_.CARIREFNO));
        bank_->setEnabled(false);
    } else if (operation_.mode == 3) {
        // Index -1 leaves the box without a choice when there is no bank account; save() then
        // passes 0.
        bank_->setCurrentIndex(bank_->count() > 0 ? 0 : -1);
        bank_->setEnabled(true);
    }
    if (operation_.mode == 0 || operation_.mode == 2)
        amount_->setFocus();
    editing_ = true;
    return true;
}

bool TCekTahsilatFrm::save()
{
    // Covers a save() called before the window was ever shown.
    if (!prepared_ && !prepare())
        return false;
    if (!editing_)
        return false; // posted already: a second press does nothing
    // The cast relies on prepare() having turned away modes that isOperationMode() does not know.
    const Operation op = static_cast<Operation>(operation_.mode);
    const core::NumberField field{amountLabel_->text(), platform::NumberRule{false, 2}};
    if (!core::typedTextTaken(amount_->text(), field)) {
        amount_->setFocus(); // the text stays for correction
        return false;
    }
    const db::Decimal amount = core::typedNumber(amount_->text(), field);
    // The chosen bank counts in mode 3 alone. In mode 1 the box merely shows the instrument's own
    // bank, so 0 is passed.
    const int bank = operation_.mode == 3 ? bank_->currentData().toInt() : 0;
    // On failure editing_ stays true and the boxes keep their content, so the clerk can correct
    // and press again. The loaded state goes along so that a change made meanwhile is noticed.
    if (!core::runSave(
            [&] {
                finance::PortfolioOperations(tr_, family_)
                    .collect(operation_.cekRefNo, op, date_->date(), amount, bank,
                             operation_.loaded);
            },
            core::DoneMessage::Skip))
        return false;
    // From here on the operation counts as posted, which is why the flag falls before the message
    // appears.
    editing_ = false;
    core::showSaveDone();
    return true;
}
