/*
 * Builds the fixed parts of the bordereau window and leaves connecting them to the caller. Each
 * build returns pointers together with a layout that the caller still has to add to its own. The
 * widgets are children of the window from the start, so it owns them and the returned structs are
 * plain carriers. Qt's default tab order follows creation, so moving a line that creates a box
 * also moves its place in the keyboard's walk.
 */
#include "finance/ui/CekGirisPanels.h"

#include "core/ui/DocumentHeadBoxes.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "platform/NumberInput.h"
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
#include <QStringList>

namespace finance {

BordereauHeaderBoxes BordereauHeaderBoxes::build(QWidget* window)
{
    BordereauHeaderBoxes h;
    h.date = new QDateEdit(window);
    h.date->setObjectName(QStringLiteral("DateEdit"));
    setUpDateBox(h.date);
    h.series = core::makeSeriesBox(window);
    h.number = new QLineEdit(window);
    h.number->setObjectName(QStringLiteral("NumberEdit"));
    setNumberInput(h.number, platform::NumberRule::whole());
    h.account = new QComboBox(window);
    h.account->setObjectName(QStringLiteral("AccountBox"));

    auto* head = new QGridLayout;
    core::addDateAndNumberRows(head, QStringLiteral("Evrak"), h.date, h.series, h.number, window);
    // Row 2 leaves the rows above to addDateAndNumberRows; the account box then spans columns 1 to
    // 3.
    head->addWidget(new QLabel(QStringLiteral("Cari"), window), 2, 0);
    head->addWidget(h.account, 2, 1, 1, 3);
    h.layout = head;
    moveOnWithEnter(h.account); // on to the grid, as from the boxes above it
    return h;
}

BordereauSummaryRow BordereauSummaryRow::build(QWidget* window, const QString& noun, bool note)
{
    BordereauSummaryRow s;
    // The value labels start empty; TCekGirisFrm::showSummary writes them from the editor.
    s.count = new QLabel(window);
    s.count->setObjectName(QStringLiteral("CountLabel"));
    s.days = new QLabel(window);
    s.averageDate = new QLabel(window);
    s.total = new QLabel(window);
    s.total->setObjectName(QStringLiteral("TotalLabel"));
    s.total->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    s.layout = new QHBoxLayout;
    s.layout->addWidget(new QLabel(noun + QStringLiteral(" Sayısı"), window));
    s.layout->addWidget(s.count);
    s.layout->addWidget(new QLabel(QStringLiteral("Ortalama Gün"), window));
    s.layout->addWidget(s.days);
    s.layout->addWidget(new QLabel(QStringLiteral("Ortalama Tarih"), window));
    s.layout->addWidget(s.averageDate);
    s.layout->addStretch();
    s.layout->addWidget(
        new QLabel(note ? QStringLiteral("Bordro Toplamı") : QStringLiteral("Toplam"), window));
    s.layout->addWidget(s.total);
    return s;
}

BordereauButtons BordereauButtons::build(ModuleWindow* window)
{
    BordereauButtons b;
    b.newDocument = new QPushButton(QStringLiteral("&Yeni"), window);
    b.remove = new QPushButton(QStringLiteral("&Sil"), window);
    b.save = new QPushButton(QStringLiteral("&Kaydet"), window);
    b.save->setObjectName(QStringLiteral("SaveButton"));
    b.ok = new QPushButton(QStringLiteral("Tamam"), window);
    // Created here but not put into b.layout, because the window places it beside its headings.
    b.hide = makeHideRequestButton(window, window);
    b.layout = new QHBoxLayout;
    for (QPushButton* button : {b.newDocument, b.remove, b.save})
        b.layout->addWidget(button);
    b.layout->addStretch();
    b.layout->addWidget(b.ok);
    return b;
}

// These are labels and bind nothing: the keys work through the shortcuts made in
// TCekGirisFrm::buildUi, so a key changed there must be changed here too. The note texts name
// fewer keys than are bound, as F6, F9 and F10 are connected for both families.
QHBoxLayout* buildBordereauKeyHints(QWidget* window, bool note)
{
    auto* status = new QHBoxLayout;
    const QStringList texts = note ? QStringList{QStringLiteral("F8 - Bordro Yazdır"),
                                                 QStringLiteral("Ctrl+P - Senet Dökümü")}
                                   : QStringList{QStringLiteral("F8 - Bordro Yazdır"),
                                                 QStringLiteral("F9 - Evrak Kur Bilgisi"),
                                                 QStringLiteral("F6 - Bordro Listesi"),
                                                 QStringLiteral("F10 - Çek Listesi (Portföy)")};
    for (const QString& s : texts)
        status->addWidget(new QLabel(s, window));
    status->addStretch();
    return status;
}

} // namespace finance
