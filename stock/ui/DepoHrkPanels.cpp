/*
 * Builds the header boxes, the button row and the key hints of the warehouse slip window and
 * returns them as plain pointers in small structs. The widgets get the window as parent, so
 * dropping a struct frees nothing. No signal is connected to a slip action here, and the returned
 * layouts still have to be added to the window's own.
 */
#include "stock/ui/DepoHrkPanels.h"

#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/NumberEditing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

// Caption and number rule are defined in one place because the typing guard below and
// TDepoHrkFrm::readHeader both use them; what the box accepts and what is read must agree.
core::NumberField slipNumberField()
{
    return core::documentNumberField(QStringLiteral("Evrak Seri -Sıra No"),
                                     platform::NumberRule::whole());
}

// Qt's default tab order follows the order of creation, so moving one of these constructions also
// changes how the keyboard walks the boxes.
SlipHeaderBoxes SlipHeaderBoxes::build(QWidget* window)
{
    SlipHeaderBoxes h;
    h.date = new QDateEdit(window);
    h.date->setObjectName(QStringLiteral("DateEdit"));
    setUpDateBox(h.date);
    h.series = core::makeSeriesBox(window);
    h.number = new QLineEdit(window);
    h.number->setObjectName(QStringLiteral("NumberEdit"));
    setNumberInput(h.number, slipNumberField().rule);
    core::guardTypedNumber(h.number, slipNumberField());
    h.reason = new QComboBox(window);
    h.reason->setObjectName(QStringLiteral("ReasonBox"));
    h.source = new QComboBox(window);
    h.source->setObjectName(QStringLiteral("SourceBox"));
    h.target = new QComboBox(window);
    h.target->setObjectName(QStringLiteral("TargetBox"));
    h.note = new QLineEdit(window);
    h.note->setObjectName(QStringLiteral("NoteEdit"));
    // Limits typing to 50 characters; QLineEdit also cuts longer text set by code.
    h.note->setMaxLength(50);
    h.reasonLabel = new QLabel(QStringLiteral("Hareket Nedeni"), window);
    h.sourceLabel = new QLabel(QStringLiteral("Kaynak Depo"), window);
    h.targetLabel = new QLabel(QStringLiteral("Hedef Depo"), window);

    auto* head = new QGridLayout;
    core::addDateAndNumberRows(head, QStringLiteral("Evrak"), h.date, h.series, h.number, window);
    // The reason takes the left half under the date and number rows, the warehouses and the note
    // the right half. Labels of boxes that depend on the kind of slip are kept in the struct, so a
    // label can be hidden with its box.
    head->addWidget(h.reasonLabel, 2, 0);
    head->addWidget(h.reason, 2, 1);
    head->addWidget(h.sourceLabel, 0, 2);
    head->addWidget(h.source, 0, 3);
    head->addWidget(h.targetLabel, 1, 2);
    head->addWidget(h.target, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Açıklama"), window), 2, 2);
    head->addWidget(h.note, 2, 3);
    h.layout = head;
    for (QWidget* box : std::initializer_list<QWidget*>{h.reason, h.source, h.target, h.note})
        moveOnWithEnter(box); // on to the next box, as from the date, series and number
    return h;
}

// The hide button is created here but left out of the row, as the window puts it beside its title.
SlipButtons SlipButtons::build(ModuleWindow* window)
{
    SlipButtons b;
    b.newDocument = new QPushButton(QStringLiteral("&Yeni"), window);
    b.remove = new QPushButton(QStringLiteral("&Sil"), window);
    b.remove->setObjectName(QStringLiteral("DeleteButton"));
    b.save = new QPushButton(QStringLiteral("&Kaydet"), window);
    b.save->setObjectName(QStringLiteral("SaveButton"));
    b.print = new QPushButton(QStringLiteral("Yazdır"), window);
    b.ok = new QPushButton(QStringLiteral("Tamam"), window);
    b.hide = makeHideRequestButton(window, window);
    b.layout = new QHBoxLayout;
    for (QPushButton* button : {b.newDocument, b.remove, b.save, b.print})
        b.layout->addWidget(button);
    // The stretch keeps the closing button at the right end, apart from the four document buttons.
    b.layout->addStretch();
    b.layout->addWidget(b.ok);
    return b;
}

// These are labels only. The keys themselves are bound in TDepoHrkFrm::buildUi, so a changed key
// has to be changed in both places.
QHBoxLayout* buildSlipKeyHints(QWidget* window)
{
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("F6 - Fiş Listesi"), window));
    status->addWidget(new QLabel(QStringLiteral("F11 - Ürün Seri No Bilgileri"), window));
    status->addStretch();
    return status;
}

} // namespace stock
