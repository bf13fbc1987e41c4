/*
 * Builds the fixed widgets of the window in three free functions: the header, the notices with the
 * button row, and the status bar. Each one creates its widgets as children of owner, appends them
 * to the layout it is given and returns a struct of plain pointers. Nothing is connected and no
 * state is kept here, so the caller wires up the signals. The parts stand from top to bottom in
 * the order the caller runs the functions, and the returned pointers are good only while owner
 * lives.
 */
#include "trade/ui/IrsFatBoxes.h"

#include "core/ui/DocumentHeadBoxes.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
#include "stock/DepoHrkEditor.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

using platform::NumberRule;
using stock::serialsLeftNotice;
using stock::serialsMissingText;

namespace trade {

// Qt puts each new widget at the end of the window's focus chain, so the order of the constructor
// calls decides where Tab goes, whatever cell of the grid the box is placed in. A new field has to
// be created at its place in that sequence; adding it only to the right row and column would leave
// it last.
IrsFatHeaderBoxes buildIrsFatHeader(QWidget* owner, QBoxLayout* layout)
{
    IrsFatHeaderBoxes b;
    b.title = new QLabel(owner);
    b.title->setObjectName(QStringLiteral("TitleLabel"));
    b.title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1f3b73;"));
    layout->addWidget(b.title);

    auto* head = new QGridLayout;
    // The header fields take Enter in creation order: dates, series, number, account, depot,
    // sale type, description, sales person, dispatch date.
    b.date = new EnterDateEdit(owner);
    b.date->setObjectName(QStringLiteral("DocDate"));
    b.date2 = new EnterDateEdit(owner);
    b.date2->setObjectName(QStringLiteral("SecondDate"));
    // Created without a caption, as is the title: both stay blank until the caller gives them a
    // text.
    b.date2Label = new QLabel(owner);
    b.series = core::makeSeriesBox(owner);
    b.number = new EnterLineEdit(owner);
    b.number->setObjectName(QStringLiteral("NumberEdit"));
    setNumberInput(b.number, NumberRule::whole()); // document numbers are whole numbers
    b.account = new EnterComboBox(owner);
    b.account->setObjectName(QStringLiteral("AccountCombo"));
    b.account->setMinimumWidth(260);
    b.depot = new EnterComboBox(owner);
    b.depot->setObjectName(QStringLiteral("DepotCombo"));
    b.tope = new EnterComboBox(owner);
    b.tope->setObjectName(QStringLiteral("TopeCombo"));
    // The letter is the item's data and the word is only its caption. Code that reads or selects
    // an entry should go by the data, so that captions and their order can change freely.
    b.tope->addItem(QStringLiteral("Perakende"), QStringLiteral("P"));
    b.tope->addItem(QStringLiteral("Toptan"), QStringLiteral("T"));
    b.note = new EnterLineEdit(owner);
    b.note->setObjectName(QStringLiteral("NoteEdit"));
    b.note->setMaxLength(120);
    b.noteLabel = new QLabel(QStringLiteral("Açıklama"), owner);
    head->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), owner), 0, 0);
    head->addWidget(b.date, 0, 1);
    head->addWidget(b.date2Label, 0, 2);
    head->addWidget(b.date2, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Seri / No"), owner), 1, 0);
    auto* sn = new QHBoxLayout;
    sn->addWidget(b.series);
    sn->addWidget(b.number);
    head->addLayout(sn, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Cari"), owner), 1, 2);
    head->addWidget(b.account, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Depo"), owner), 2, 0);
    head->addWidget(b.depot, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("Satış Tipi"), owner), 2, 2);
    head->addWidget(b.tope, 2, 3);
    head->addWidget(b.noteLabel, 3, 0);
    // Spans columns 1 to 3, so the description fills the rest of the four-column grid.
    head->addWidget(b.note, 3, 1, 1, 3);
    b.personLabel = new QLabel(QStringLiteral("Satış Elemanı"), owner);
    b.person = new EnterComboBox(owner);
    b.person->setObjectName(QStringLiteral("PersonCombo"));
    b.dispatchLabel = new QLabel(QStringLiteral("Fiili Sevk Tarihi"), owner);
    b.dispatch = new EnterDateEdit(owner);
    b.dispatch->setObjectName(QStringLiteral("DispatchDate"));
    head->addWidget(b.personLabel, 4, 0);
    head->addWidget(b.person, 4, 1);
    head->addWidget(b.dispatchLabel, 4, 2);
    head->addWidget(b.dispatch, 4, 3);
    layout->addLayout(head);
    return b;
}

// The two notices go into the layout before the button row, which puts them above it. Only some
// widgets are found by object name as well; the returned struct reaches every button and notice
// made here.
IrsFatButtons buildIrsFatButtons(QWidget* owner, QBoxLayout* layout)
{
    IrsFatButtons b;
    auto* buttons = new QHBoxLayout;
    b.newDocument = new QPushButton(QStringLiteral("&Yeni"), owner);
    b.newDocument->setObjectName(QStringLiteral("YeniBtn"));
    b.remove = new QPushButton(QStringLiteral("&Sil"), owner);
    b.save = new QPushButton(QStringLiteral("&Kaydet"), owner);
    b.print = new QPushButton(QStringLiteral("Yazdır"), owner);
    b.ok = new QPushButton(QStringLiteral("Tamam"), owner);
    b.print->setObjectName(QStringLiteral("YazdirBtn"));
    b.remove->setObjectName(QStringLiteral("SilBtn"));
    b.save->setObjectName(QStringLiteral("KaydetBtn"));
    b.serialWarning = new QLabel(serialsMissingText(), owner);
    b.serialWarning->setObjectName(QStringLiteral("SerialWarning"));
    b.serialWarning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // A hidden label takes no room in the layout, so the buttons move down only when the window
    // shows a notice.
    b.serialWarning->hide();
    b.serialLock = new QLabel(serialsLeftNotice(), owner);
    b.serialLock->setObjectName(QStringLiteral("SerialLock"));
    b.serialLock->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    b.serialLock->hide();
    layout->addWidget(b.serialWarning);
    layout->addWidget(b.serialLock);
    // Places the buttons from left to right in the order they were created, so that Tab follows
    // what is seen. Keep the two orders in step when adding one.
    for (QPushButton* button : {b.newDocument, b.remove, b.save, b.print, b.ok})
        buttons->addWidget(button);
    // The stretch takes up the spare width and so pushes the next button to the right edge, apart
    // from the others.
    buttons->addStretch();
    b.hide = new QPushButton(QStringLiteral("Pencereyi Gizle"), owner);
    b.hide->setObjectName(QStringLiteral("HideBtn"));
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // it.
    b.hide->setAutoDefault(false);
    b.hide->setFocusPolicy(Qt::NoFocus); // clicked, never reached by the keys
    buttons->addWidget(b.hide);
    layout->addLayout(buttons);
    return b;
}

IrsFatHints buildIrsFatStatusBar(QWidget* owner, QBoxLayout* layout)
{
    auto* status = new QStatusBar(owner);
    status->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(status);
    status->setSizeGripEnabled(false);
    auto hint = [status](const QString& name, const QString& text) {
        auto* panel = new QLabel(text, status);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        status->addWidget(panel);
        return panel;
    };
    IrsFatHints h;
    hint(QStringLiteral("F6Hint"), QStringLiteral("F6 - Evrak Listesi"));
    // Only this panel and the Ctrl+F one are handed back to the caller; the other hints can be
    // reached by their object names.
    h.waybill = hint(QStringLiteral("F7Hint"), QStringLiteral("   F7 - İrsaliye Seç   "));
    hint(QStringLiteral("F9Hint"), QStringLiteral("F9 - Evrak Kur Bilgileri"));
    hint(QStringLiteral("F11Hint"), QStringLiteral("F11 - Ürün Seri No Bilgileri"));
    hint(QStringLiteral("CtrlAHint"), QStringLiteral("Ctrl+A - Vergi Ayır"));
    h.price = hint(QStringLiteral("CtrlFHint"), QStringLiteral("Ctrl+F - Fiyat Gör"));
    return h;
}

} // namespace trade
