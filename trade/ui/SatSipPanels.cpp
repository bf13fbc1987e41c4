/*
 * Builds the parts of the order window: menu, header, discount group, totals, buttons and status
 * bar. Each build function creates its widgets and returns plain pointers to them in a struct,
 * while the Qt parents own the widgets. No signals are connected and no order data is read here,
 * so the caller connects the parts and fills them. The layouts come back without a parent, and the
 * caller has to place them in the window.
 */
#include "trade/ui/SatSipPanels.h"

#include "core/ui/DocumentHeadBoxes.h"
#include "platform/ui/DocumentNavigator.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <utility>

namespace trade {

OrderMenu OrderMenu::build(QWidget* window)
{
    OrderMenu m;
    m.bar = new QMenuBar(window);
    QMenu* menu = m.bar->addMenu(QStringLiteral("İşlemler"));
    m.list = menu->addAction(QStringLiteral("Sipariş Listesi"));
    // F6 and F7 are also named in the texts of buildOrderStatusBar; a changed key has to be
    // changed there too.
    m.list->setShortcut(QKeySequence(Qt::Key_F6));
    m.closing = menu->addAction(QStringLiteral("Sipariş Kapatma İşlemleri"));
    m.closing->setShortcut(QKeySequence(Qt::Key_F7));
    m.labels = menu->addAction(QStringLiteral("Etiket Listesi"));
    m.labels->setObjectName(QStringLiteral("EtiketListesi"));
    m.labels->setShortcut(QKeySequence(Qt::Key_F8));
    // Starts disabled, so F8 does nothing until the caller enables the action.
    m.labels->setEnabled(false);
    m.accounts = menu->addAction(QStringLiteral("Cari Listesi"));
    // The actions are added to the window as well as to the menu, so their keys work anywhere in
    // the window and do not depend on the menu bar being visible. The account list is in the loop
    // although it has no key.
    for (QAction* a : {m.list, m.closing, m.labels, m.accounts}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
    return m;
}

OrderHeaderBoxes OrderHeaderBoxes::build(QWidget* window)
{
    OrderHeaderBoxes h;
    h.layout = new QGridLayout;
    h.date = new EnterDateEdit(window);
    h.date->setObjectName(QStringLiteral("OrderDate"));
    h.date->setToolTip(QStringLiteral("Tarihi Giriniz"));
    h.date->setCalendarPopup(true);
    h.series = core::makeSeriesBox(window);
    h.number = new EnterLineEdit(window);
    h.number->setObjectName(QStringLiteral("NumberEdit"));
    // The order number takes whole numbers only.
    setNumberInput(h.number, platform::NumberRule::whole());
    h.account = new EnterComboBox(window);
    h.account->setObjectName(QStringLiteral("AccountCombo"));
    h.account->setMinimumWidth(260);
    // Enter goes on from the approval as from every box of the header.
    h.approved = new EnterCheckBox(QStringLiteral("Onay"), window);
    h.approved->setObjectName(QStringLiteral("OnayCheck"));
    h.tope = new EnterComboBox(window);
    h.tope->setObjectName(QStringLiteral("TopeCombo"));
    // The second argument is the value behind the visible text. Code that reads or sets the box
    // should go by "P" and "T", not by the caption or the position.
    h.tope->addItem(QStringLiteral("Perakende"), QStringLiteral("P"));
    h.tope->addItem(QStringLiteral("Toptan"), QStringLiteral("T"));
    h.vatMode = new EnterComboBox(window);
    h.vatMode->setObjectName(QStringLiteral("VatModeCombo"));
    // Here too the value counts: 0 for prices without VAT, 1 for prices that include it.
    h.vatMode->addItem(QStringLiteral("KDV Hariç"), 0);
    h.vatMode->addItem(QStringLiteral("KDV Dahil"), 1);
    h.note = new EnterLineEdit(window);
    h.note->setObjectName(QStringLiteral("NoteEdit"));
    // Qt cuts longer text to 120 characters, also when it is set by code.
    h.note->setMaxLength(120);
    h.depot = new EnterComboBox(window);
    h.depot->setObjectName(QStringLiteral("DepotCombo"));
    // The label is created without text, so its caption has to come from the caller.
    h.depotLabel = new QLabel(window);
    QGridLayout* head = h.layout;
    // The shared helper places the date and number rows at the top of the grid. The rest of the
    // header is arranged around them: the account starts at row 2, and the approval and trade type
    // use the columns from 2 on.
    core::addDateAndNumberRows(head, QStringLiteral("Sipariş"), h.date, h.series, h.number, window);
    head->addWidget(new QLabel(QStringLiteral("Cari"), window), 2, 0);
    head->addWidget(h.account, 2, 1);
    head->addWidget(h.approved, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Ticaret Tipi"), window), 1, 2);
    head->addWidget(h.tope, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Birim Fiyatlar"), window), 2, 2);
    head->addWidget(h.vatMode, 2, 3);
    head->addWidget(new QLabel(QStringLiteral("Açıklama"), window), 3, 0);
    // The note spans columns 1 to 3, the full width beside its caption.
    head->addWidget(h.note, 3, 1, 1, 3);
    head->addWidget(h.depotLabel, 4, 0);
    head->addWidget(h.depot, 4, 1);
    return h;
}

OrderDiscountGroup OrderDiscountGroup::build(QWidget* window)
{
    OrderDiscountGroup d;
    d.box = new QGroupBox(QStringLiteral(" İskonto İşlemleri "), window);
    d.box->setObjectName(QStringLiteral("DiscountGroup"));
    auto* dg = new QGridLayout(d.box);
    // Only the gross price and the discount text can be typed. Quantity, discounted price and line
    // discount are labels, to be filled by the caller. All of them are children of the group box,
    // so they show and hide with it.
    d.gross = new EnterLineEdit(d.box);
    setNumberInput(d.gross, platform::NumberRule::decimal());
    d.text = new EnterLineEdit(d.box);
    d.text->setObjectName(QStringLiteral("DiscountText"));
    d.quantity = new QLabel(d.box);
    d.discounted = new QLabel(d.box);
    d.amount = new QLabel(d.box);
    dg->addWidget(new QLabel(QStringLiteral("İskontosuz B. Fiyat"), d.box), 0, 0);
    dg->addWidget(d.gross, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("İskonto Oranı (%)"), d.box), 1, 0);
    dg->addWidget(d.text, 1, 1);
    dg->addWidget(new QLabel(QStringLiteral("Miktar"), d.box), 2, 0);
    dg->addWidget(d.quantity, 2, 1);
    dg->addWidget(new QLabel(QStringLiteral("İskontolu B. Fiyat"), d.box), 3, 0);
    dg->addWidget(d.discounted, 3, 1);
    dg->addWidget(new QLabel(QStringLiteral("Satır İskonto Tutarı"), d.box), 4, 0);
    dg->addWidget(d.amount, 4, 1);
    // An explicit hide keeps the group hidden even when its window is shown; it appears only once
    // the caller shows it.
    d.box->hide();
    return d;
}

OrderTotalBoxes OrderTotalBoxes::build(QWidget* window)
{
    OrderTotalBoxes t;
    t.totals = new QHBoxLayout;
    t.subtotal = new QLabel(window);
    t.subtotal->setObjectName(QStringLiteral("AraToplam"));
    t.vat = new QLabel(window);
    t.vat->setObjectName(QStringLiteral("Kdv"));
    t.total = new QLabel(window);
    t.total->setObjectName(QStringLiteral("SiparisToplami"));
    // The stretch comes first and takes the free width, which pushes the totals to the right.
    t.totals->addStretch();
    // Each caption goes directly before its value. The caption labels are not kept in the struct,
    // since their text stays the same; only the value labels change later.
    for (const auto& [caption, label] : {std::pair{QStringLiteral("Ara Toplam"), t.subtotal},
                                         std::pair{QStringLiteral("KDV"), t.vat},
                                         std::pair{QStringLiteral("Sipariş Toplamı"), t.total}}) {
        t.totals->addWidget(new QLabel(caption, window));
        t.totals->addWidget(label);
    }
    // The currency row is a widget of its own and not part of the totals layout. The caller places
    // it, and can show or hide caption, rate and converted total together.
    t.currencyBox = new QWidget(window);
    auto* cur = new QHBoxLayout(t.currencyBox);
    t.currencyName = new QLabel(t.currencyBox);
    t.rate = new EnterLineEdit(t.currencyBox);
    t.rate->setObjectName(QStringLiteral("RateEdit"));
    setNumberInput(t.rate, platform::NumberRule{false, 4});
    t.alternateTotal = new QLabel(t.currencyBox);
    cur->addStretch();
    cur->addWidget(new QLabel(QStringLiteral("Alternatif Döviz"), t.currencyBox));
    cur->addWidget(t.currencyName);
    cur->addWidget(new QLabel(QStringLiteral("Alternatif Döviz Kuru"), t.currencyBox));
    cur->addWidget(t.rate);
    cur->addWidget(new QLabel(QStringLiteral("Sipariş Toplamı (Alt. Döviz)"), t.currencyBox));
    cur->addWidget(t.alternateTotal);
    return t;
}

OrderButtons OrderButtons::build(QWidget* window)
{
    OrderButtons b;
    b.layout = new QHBoxLayout;
    b.newOrder = new QPushButton(QStringLiteral("&Yeni"), window);
    b.remove = new QPushButton(QStringLiteral("&Sil"), window);
    b.save = new QPushButton(QStringLiteral("&Kaydet"), window);
    b.print = new QPushButton(QStringLiteral("Yazdır"), window);
    b.invoice = new QPushButton(QStringLiteral("Faturalaştır"), window);
    b.ok = new QPushButton(QStringLiteral("Tamam"), window);
    b.save->setObjectName(QStringLiteral("KaydetBtn"));
    b.invoice->setObjectName(QStringLiteral("FaturaBtn"));
    // The loop sets the order from left to right. The OK button is left out because it goes to the
    // far right, after the stretch and the navigator.
    for (QPushButton* button : {b.newOrder, b.remove, b.save, b.print, b.invoice})
        b.layout->addWidget(button);
    b.layout->addStretch();
    b.navigator = new DocumentNavigator(window);
    b.layout->addWidget(b.navigator);
    b.layout->addWidget(b.ok);
    return b;
}

QStatusBar* buildOrderStatusBar(QWidget* window)
{
    // The bar is a child of the window but is not placed in any layout here; that is left to the
    // caller. The hints are fixed labels and do not follow the menu's actions.
    auto* status = new QStatusBar(window);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F6 - Sipariş Listesi"), status));
    status->addWidget(new QLabel(QStringLiteral("F7 - Sipariş Kapatma İşlemleri"), status));
    return status;
}

} // namespace trade
