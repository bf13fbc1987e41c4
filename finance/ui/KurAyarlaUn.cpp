/*
 * Writes one set of four exchange rates over a range of days for one currency. The constructor
 * fills the currency box and sets up the rate boxes, and apply does the rest: it checks the input,
 * reads what is already stored in the range, asks before overwriting, and then fills. The dialog
 * stays open after a fill, so several currencies or ranges can be done in turn.
 */
#include "finance/ui/KurAyarlaUn.h"

#include "core/Clock.h"
#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/ui/FormHeader.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "finance/CurrencyList.h"
#include "finance/DailyRates.h"
#include "finance/ui/FormParts.h"
#include "platform/ui/EnterEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TKurAyarlaFrm::TKurAyarlaFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("KurAyarlaFrm"));
    setWindowTitle(QStringLiteral("Kur Ayarla"));
    setModal(true);

    ilk_ = new EnterDateEdit(this);
    son_ = new EnterDateEdit(this);
    ilk_->setObjectName(QStringLiteral("IlkTarih"));
    son_->setObjectName(QStringLiteral("SonTarih"));
    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("KurAyarlaFrm"), 0, start, end);
    // Only the end of the default range is used; the first day starts as today.
    ilk_->setDate(core::Clock::today());
    son_->setDate(end);

    doviz_ = new EnterComboBox(this);
    doviz_->setObjectName(QStringLiteral("Doviz"));
    for (const finance::Currency& c : finance::CurrencyList::currencies(tr_))
        doviz_->addItem(c.KISALTMA, c.REFNO);
    const core::CompanySettingsRecord& settings = core::session().CompanySettings;
    // The company's own currency setting counts only while DVZKULLANIM is 1. If it is off, or its
    // currency is not in the box, preset is -1 and the first item is chosen.
    const int preset = settings.DVZKULLANIM == 1 ? doviz_->findData(settings.ALTERDVZ) : -1;
    doviz_->setCurrentIndex(preset >= 0 ? preset : 0);

    // Builds the four rate boxes alike, each taking values from zero to 1000000000.
    auto rateEdit = [this](const char* name) {
        auto* e = new EnterDoubleEdit(this);
        e->setObjectName(QLatin1String(name));
        // A rate holds six decimals (db::Rate); the box takes as many.
        e->setDecimals(db::Rate::Places);
        e->setRange(db::Decimal(), db::Decimal(1000000000));
        return e;
    };
    alis_ = rateEdit("Alis");
    satis_ = rateEdit("Satis");
    efAlis_ = rateEdit("EfAlis");
    efSatis_ = rateEdit("EfSatis");
    core::guardTypedNumber(alis_, {QStringLiteral("Alış")}, core::TypedKind::Rate);
    core::guardTypedNumber(satis_, {QStringLiteral("Satış")}, core::TypedKind::Rate);
    core::guardTypedNumber(efAlis_, {QStringLiteral("Ef. Alış")}, core::TypedKind::Rate);
    core::guardTypedNumber(efSatis_, {QStringLiteral("Ef.Satış")}, core::TypedKind::Rate);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("İlk Tarih"), ilk_);
    form->addRow(QStringLiteral("Son Tarih"), son_);
    form->addRow(QStringLiteral("Döviz"), doviz_);
    form->addRow(QStringLiteral("Alış"), alis_);
    form->addRow(QStringLiteral("Satış"), satis_);
    form->addRow(QStringLiteral("Ef. Alış"), efAlis_);
    form->addRow(QStringLiteral("Ef.Satış"), efSatis_);

    auto* ayarla = new QPushButton(QStringLiteral("&Ayarla"), this);
    ayarla->setObjectName(QStringLiteral("AyarlaBtn"));
    auto* kapat = new QPushButton(QStringLiteral("&Kapat"), this);
    // Push buttons in a dialog are auto-default, so Enter in a field could press one of them and
    // start a fill or close the dialog.
    for (QPushButton* b : {ayarla, kapat})
        b->setAutoDefault(false);
    connect(ayarla, &QPushButton::clicked, this, &TKurAyarlaFrm::apply);
    // Closing this way gives Accepted whether or not a fill was made, so the result code does not
    // tell if rates were written.
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ayarla);
    buttons->addWidget(kapat);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(QStringLiteral("Kur Ayarla"),
                                     QStringLiteral("Toplu kur ayarlama işlemi"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addLayout(form);
    body->addLayout(buttons);
    layout->addLayout(body);
    satis_->setFocus();
}

// Returns without a message when a date is invalid, the range runs backwards, or no currency is
// chosen; an empty box gives 0 as its key. Equal dates pass and fill a single day.
void TKurAyarlaFrm::apply()
{
    const QDate first = ilk_->date(), last = son_->date();
    const int currency = doviz_->currentData().toInt();
    if (!first.isValid() || !last.isValid() || last < first || currency == 0 ||
        !core::typedNumbersTaken(this))
        return;
    core::runSave([&] {
        // What the clerk is asked about is what the fill writes over: a day another clerk
        // writes or deletes while the question is open refuses the fill.
        const finance::DailyRates::StoredRange seen =
            finance::DailyRates::readRange(tr_, currency, first, last);
        // A count of 0 makes this a new entry that is saved without a question. From 1 up it is a
        // change to stored rates, which needs the matching permission and then a Yes; returning
        // false at either point leaves the stored rates as they are.
        const bool overwrites = seen.count > 0;
        if (!core::allowSaveRecord(overwrites))
            return false;
        if (overwrites &&
            core::ShowMsgBox(
                QStringLiteral("BU TARİH ARALIĞINDA GİRİLMİŞ KUR VAR. ÜSTÜNE YAZILACAK, "
                               "EMİN MİSİNİZ ?"),
                QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
            return false;
        finance::RateSet rates;
        rates.ALIS = alis_->rateValue();
        rates.SATIS = satis_->rateValue();
        rates.EFALIS = efAlis_->rateValue();
        rates.EFSATIS = efSatis_->rateValue();
        // The same four rates go to the whole range. seen.loaded carries the state read before the
        // question, so the fill can tell whether the days have changed in the meantime.
        finance::DailyRates::fillRange(tr_, currency, first, last, rates, seen.loaded);
        return true;
    });
}
