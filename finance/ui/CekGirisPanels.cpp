#include "finance/ui/CekGirisPanels.h"

#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "platform/NumberInput.h"
#include "platform/ui/EnterEdits.h"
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
    h.date->setCalendarPopup(true);
    h.date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    h.series = new EnterLineEdit(window);
    h.series->setObjectName(QStringLiteral("SeriesEdit"));
    h.series->setMaxLength(4);
    h.series->setUpperCase(true);
    h.number = new QLineEdit(window);
    h.number->setObjectName(QStringLiteral("NumberEdit"));
    setNumberInput(h.number, platform::NumberRule::whole());
    h.account = new QComboBox(window);
    h.account->setObjectName(QStringLiteral("AccountBox"));

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), window), 0, 0);
    head->addWidget(h.date, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Evrak Seri -Sıra No"), window), 1, 0);
    auto* sn = new QHBoxLayout;
    sn->addWidget(h.series);
    sn->addWidget(h.number);
    head->addLayout(sn, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Cari"), window), 2, 0);
    head->addWidget(h.account, 2, 1, 1, 3);
    h.layout = head;
    return h;
}

BordereauSummaryRow BordereauSummaryRow::build(QWidget* window, const QString& noun, bool note)
{
    BordereauSummaryRow s;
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
    b.hide = makeHideRequestButton(window, window);
    b.layout = new QHBoxLayout;
    for (QPushButton* button : {b.newDocument, b.remove, b.save})
        b.layout->addWidget(button);
    b.layout->addStretch();
    b.layout->addWidget(b.ok);
    return b;
}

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
