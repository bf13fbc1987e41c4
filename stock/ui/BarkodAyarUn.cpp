/*
 * Builds the dialog that edits one barcode label layout and stores it. Column names tie everything
 * together: each input's object name is the column it edits, edit() and flag() find the input by
 * that name, and column() finds the matching member of the layout. The constructor builds the
 * inputs, reads the stored layout into row_ and lets show() fill them; layout() goes the other
 * way, laying the inputs over a copy of row_. save() checks the typed numbers before it calls
 * layout(), and row_ changes only after a successful save.
 */
#include "stock/ui/BarkodAyarUn.h"

#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/ui/NumberEditing.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One line of the field grid: a check box with its X and Y boxes. The column names are spelled out
// because they follow no common pattern: the flag STOKADI goes with STKADIX and STKADIY,
// SATISFIYAT with SATISFX and SATISFY.
struct FieldBoxes
{
    const char* flag;    // the print flag's column
    const char* caption; // its check box
    const char* x;       // the position's columns
    const char* y;
};

// Captions hold Turkish letters and are read as UTF-8, the column names as Latin-1. A row added
// here also needs its flag, X and Y in column(), and its X and Y in kNumberColumns, or its inputs
// are not filled and read back.
const FieldBoxes kFields[] = {
    {"BASLIKVAR", "Etiket Başlığı", "BASLIKX", "BASLIKY"},
    {"STOKADI", "Stok Adı", "STKADIX", "STKADIY"},
    {"SATISFIYAT", "Satış Fiyatı", "SATISFX", "SATISFY"},
    {"BARKOD", "Stok Barkodu", "BARKODX", "BARKODY"},
};

// A box of a whole number of millimetres (an INTEGER column), named in a refusal by caption.
QLineEdit* wholeNumberBox(QWidget* parent, const QString& name, const QString& caption)
{
    // The name must be the column's name, as edit() looks the box up by it later.
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    setNumberInput(e, platform::NumberRule::whole());
    core::guardTypedNumber(e, {caption, platform::NumberRule::whole()}, core::TypedKind::Whole);
    e->setMaximumWidth(70);
    return e;
}

// Finds a layout member by its column name through a table of member pointers. The result points
// into l, so writing through it changes l, and it is valid only as long as l is. An unknown name
// gives nullptr, which show() and layout() do not test for: every name they pass has to be in this
// table.
int* column(stock::BarcodeLabelLayout& l, const QString& name)
{
    static const QList<QPair<QString, int stock::BarcodeLabelLayout::*>> columns{
        {QStringLiteral("BASLIKVAR"), &stock::BarcodeLabelLayout::BASLIKVAR},
        {QStringLiteral("STOKADI"), &stock::BarcodeLabelLayout::STOKADI},
        {QStringLiteral("SATISFIYAT"), &stock::BarcodeLabelLayout::SATISFIYAT},
        {QStringLiteral("BARKOD"), &stock::BarcodeLabelLayout::BARKOD},
        {QStringLiteral("ETIKETEN"), &stock::BarcodeLabelLayout::ETIKETEN},
        {QStringLiteral("ETIKETBOY"), &stock::BarcodeLabelLayout::ETIKETBOY},
        {QStringLiteral("ETIKETADET"), &stock::BarcodeLabelLayout::ETIKETADET},
        {QStringLiteral("BASLIKX"), &stock::BarcodeLabelLayout::BASLIKX},
        {QStringLiteral("BASLIKY"), &stock::BarcodeLabelLayout::BASLIKY},
        {QStringLiteral("STKADIX"), &stock::BarcodeLabelLayout::STKADIX},
        {QStringLiteral("STKADIY"), &stock::BarcodeLabelLayout::STKADIY},
        {QStringLiteral("SATISFX"), &stock::BarcodeLabelLayout::SATISFX},
        {QStringLiteral("SATISFY"), &stock::BarcodeLabelLayout::SATISFY},
        {QStringLiteral("BARKODX"), &stock::BarcodeLabelLayout::BARKODX},
        {QStringLiteral("BARKODY"), &stock::BarcodeLabelLayout::BARKODY}};
    for (const auto& c : columns) {
        if (c.first == name)
            return &(l.*(c.second));
    }
    return nullptr;
}

// The columns edited as typed whole numbers. The four print flags are in column() too but are left
// out here, since they are shown as check boxes.
const QStringList kNumberColumns{
    QStringLiteral("ETIKETEN"), QStringLiteral("ETIKETBOY"), QStringLiteral("ETIKETADET"),
    QStringLiteral("BASLIKX"),  QStringLiteral("BASLIKY"),   QStringLiteral("STKADIX"),
    QStringLiteral("STKADIY"),  QStringLiteral("SATISFX"),   QStringLiteral("SATISFY"),
    QStringLiteral("BARKODX"),  QStringLiteral("BARKODY")};

// The fixed picture of four labels; it shows the idea, not the settings.
QGroupBox* sampleLabels(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral(" Barkod Etiketinin Temsili Görünümü  "), parent);
    auto* row = new QHBoxLayout(box);
    for (int i = 1; i <= 4; ++i) {
        auto* label = new QFrame(box);
        label->setFrameShape(QFrame::Box);
        auto* l = new QVBoxLayout(label);
        l->addWidget(new QLabel(QStringLiteral("Etiket %1").arg(i), label));
        l->addWidget(new QLabel(QStringLiteral("BAŞLIK : MAĞAZAMIZ"), label));
        l->addWidget(new QLabel(QStringLiteral("Stok Adı : ÖRNEK ÜRÜN"), label));
        l->addWidget(new QLabel(QStringLiteral("Satış Fiyatı : 95.00"), label));
        l->addWidget(new QLabel(QStringLiteral("BARKOD"), label));
        row->addWidget(label);
    }
    return box;
}

} // namespace

// work_ is made from the database behind companyTr, not from companyTr itself. The inputs all have
// to exist before the closing show(row_), which looks each of them up by name and uses it at once.
TBarkodAyarFrm::TBarkodAyarFrm(db::Transaction& companyTr, QWidget* parent)
    : QDialog(parent), work_(companyTr.database())
{
    setObjectName(QStringLiteral("BarkodAyarFrm"));
    setWindowTitle(QStringLiteral("Barkod Etiket Ayarları"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Barkod Basım Ayarları"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(
        QStringLiteral("Barkod Yazıcının Ayarları ( Basımı Yapılan Barkod Standardı Code 128)"),
        this));

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Etiket Başlığı"), this));
    auto* baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("BASLIK"));
    baslik->setMaxLength(30);
    header->addWidget(baslik, 1);
    layout->addLayout(header);

    auto* sizes = new QGroupBox(QStringLiteral(" Etiket Ölçüleri (mm) "), this);
    auto* sl = new QHBoxLayout(sizes);
    sl->addWidget(new QLabel(QStringLiteral("En"), sizes));
    sl->addWidget(wholeNumberBox(sizes, QStringLiteral("ETIKETEN"), QStringLiteral("En")));
    sl->addWidget(new QLabel(QStringLiteral("Boy"), sizes));
    sl->addWidget(wholeNumberBox(sizes, QStringLiteral("ETIKETBOY"), QStringLiteral("Boy")));
    sl->addWidget(new QLabel(QStringLiteral("Yanyana Etiket Sayısı"), sizes));
    sl->addWidget(wholeNumberBox(sizes, QStringLiteral("ETIKETADET"),
                                 QStringLiteral("Yanyana Etiket Sayısı")));
    sl->addWidget(new QLabel(QStringLiteral("Adet"), sizes));
    auto* direction = new QGroupBox(QStringLiteral(" Yazım Yönü "), this);
    auto* dl = new QHBoxLayout(direction);
    // Both buttons have the same parent, so Qt keeps them exclusive: checking one clears the
    // other, and reading vertical_ alone is enough in layout().
    horizontal_ = new QRadioButton(QStringLiteral("Yatay"), direction);
    vertical_ = new QRadioButton(QStringLiteral("Dikey"), direction);
    dl->addWidget(horizontal_);
    dl->addWidget(vertical_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizes, 1);
    sizeRow->addWidget(direction);
    layout->addLayout(sizeRow);

    auto* fields = new QGroupBox(QStringLiteral(" Etikete Çıkmasını İstediğiniz Alanlar "), this);
    auto* fl = new QGridLayout(fields);
    int r = 0;
    // Each field fills one grid row: the check box in column 0, X in columns 1 and 2, Y in 3 and
    // 4. The caption is put before "X (mm)" or "Y (mm)" so that a refusal tells which of the eight
    // position boxes is meant.
    for (const FieldBoxes& f : kFields) {
        auto* check = new QCheckBox(QString::fromUtf8(f.caption), fields);
        check->setObjectName(QString::fromLatin1(f.flag));
        fl->addWidget(check, r, 0);
        fl->addWidget(new QLabel(QStringLiteral("X (mm)"), fields), r, 1);
        fl->addWidget(wholeNumberBox(fields, QString::fromLatin1(f.x),
                                     QString::fromUtf8(f.caption) + QStringLiteral(" X (mm)")),
                      r, 2);
        fl->addWidget(new QLabel(QStringLiteral("Y (mm)"), fields), r, 3);
        fl->addWidget(wholeNumberBox(fields, QString::fromLatin1(f.y),
                                     QString::fromUtf8(f.caption) + QStringLiteral(" Y (mm)")),
                      r, 4);
        ++r;
    }
    layout->addWidget(fields);
    layout->addWidget(sampleLabels(this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* saveButton = new QPushButton(QStringLiteral("&Kaydet"), this);
    saveButton->setObjectName(QStringLiteral("Kaydet"));
    auto* close = new QPushButton(QStringLiteral("Tamam"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // This button closes the dialog without storing; only save() writes the layout.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // A table without a row starts a new one (print flags off); it is stored by "&Kaydet".
    row_ = work_.read();
    show(row_);
}

TBarkodAyarFrm::~TBarkodAyarFrm() = default;

// The search goes through nested children, so it also reaches boxes that sit inside the group
// boxes. It gives nullptr when no line edit has that name.
QLineEdit* TBarkodAyarFrm::edit(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QCheckBox* TBarkodAyarFrm::flag(const QString& name) const
{
    return findChild<QCheckBox*>(name);
}

void TBarkodAyarFrm::show(const stock::BarcodeLabelLayout& l)
{
    // column() needs a layout it may change, so the values are read from a copy of the const
    // argument.
    stock::BarcodeLabelLayout copy = l;
    edit(QStringLiteral("BASLIK"))->setText(l.BASLIK);
    for (const QString& name : kNumberColumns)
        edit(name)->setText(QString::number(*column(copy, name)));
    // Only a stored 1 ticks the box; any other number shows as off, and layout() would then give
    // it back as 0.
    for (const FieldBoxes& f : kFields)
        flag(QString::fromLatin1(f.flag))
            ->setChecked(*column(copy, QString::fromLatin1(f.flag)) == 1);
    (l.YON == 1 ? vertical_ : horizontal_)->setChecked(true);
}

stock::BarcodeLabelLayout TBarkodAyarFrm::layout() const
{
    // Starting from row_ keeps what has no input on the form, such as REFNO, which save() needs to
    // tell a stored row from a new one.
    stock::BarcodeLabelLayout l = row_;
    l.BASLIK = edit(QStringLiteral("BASLIK"))->text();
    for (const QString& name : kNumberColumns)
        *column(l, name) = core::typedWholeOf(edit(name)); // checked before a save
    for (const FieldBoxes& f : kFields)
        *column(l, QString::fromLatin1(f.flag)) =
            flag(QString::fromLatin1(f.flag))->isChecked() ? 1 : 0;
    l.YON = vertical_->isChecked() ? 1 : 0;
    return l;
}

// Returns true only when the layout was stored. Each refusal on the way leaves row_ and the typed
// texts as they were, so the user can correct them and save again.
bool TBarkodAyarFrm::save()
{
    if (!core::typedNumbersTaken(this))
        return false;
    stock::BarcodeLabelLayout l = layout();
    // A REFNO above 0 means the row is already stored, so the question is about changing it; 0
    // means a new row.
    if (!core::allowSaveRecord(l.REFNO > 0))
        return false;
    // The done message is skipped here and shown below, once row_ holds the saved layout and the
    // next layout() builds on it.
    if (!core::runSave([&] { work_.save(l); }, core::DoneMessage::Skip))
        return false;
    row_ = l;
    core::showSaveDone();
    return true;
}
