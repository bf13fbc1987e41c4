/*
 * Shows a report template as a tree of bands and objects, a property table and a page preview, and
 * lets the user edit it. An edit in the table, a button or a shortcut ends in a command that
 * changes doc_ and then has rebuildTree refill the tree, table, preview and title from it. The
 * widgets hold no template data of their own beyond the selection, kept as a pair of band and
 * object indexes. Refused edits come back as an error text for a warning box. Closing goes through
 * closeEvent, which asks about unsaved changes.
 */
#include "designer/ui/ReportDesigner.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "designer/SampleReportData.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/report/ReportRenderer.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Marks the row for the node's text content, which is not an attribute. fillProperties and
// propertyEdited compare with it to choose between the text calls and the attribute calls.
const QString kTextRow = QStringLiteral("metin");
constexpr int kBandRole = Qt::UserRole;
// The same number as kBandRole without a clash: this role is set on cells of the property table,
// the band and object roles on items of the tree.
constexpr int kNameRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;

// The table names each attribute in Turkish; the name the file uses stays out of sight.
QString propertyCaption(const QString& name)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("page"), QStringLiteral("Sayfa")},
        {QStringLiteral("orientation"), QStringLiteral("Yön")},
        {QStringLiteral("margins"), QStringLiteral("Kenar Boşlukları")},
        {QStringLiteral("unit"), QStringLiteral("Birim")},
        {QStringLiteral("kind"), QStringLiteral("Tür")},
        {QStringLiteral("height"), QStringLiteral("Yükseklik")},
        {QStringLiteral("dataset"), QStringLiteral("Veri Kümesi")},
        {QStringLiteral("field"), QStringLiteral("Alan")},
        {QStringLiteral("newpage"), QStringLiteral("Her Satır Yeni Sayfada")},
        {QStringLiteral("columns"), QStringLiteral("Sütun Sayısı")},
        {QStringLiteral("columnwidth"), QStringLiteral("Sütun Genişliği")},
        {QStringLiteral("columngap"), QStringLiteral("Sütun Aralığı")},
        {QStringLiteral("columnorder"), QStringLiteral("Sütun Sırası")},
        {QStringLiteral("name"), QStringLiteral("Ad")},
        {QStringLiteral("x"), QStringLiteral("Sol")},
        {QStringLiteral("y"), QStringLiteral("Üst")},
        {QStringLiteral("w"), QStringLiteral("Genişlik")},
        {QStringLiteral("h"), QStringLiteral("Yükseklik")},
        {QStringLiteral("format"), QStringLiteral("Biçim")},
        {QStringLiteral("align"), QStringLiteral("Hizalama")},
        {QStringLiteral("font"), QStringLiteral("Yazı Tipi")},
        {QStringLiteral("frame"), QStringLiteral("Kenarlık")},
        {QStringLiteral("linewidth"), QStringLiteral("Çizgi Kalınlığı")},
        {QStringLiteral("type"), QStringLiteral("Barkod Türü")},
    };
    if (name == kTextRow)
        return QStringLiteral("Metin");
    const auto it = captions.find(name);
    // An attribute without a caption shows under its file name, so it can still be seen and
    // edited.
    return it == captions.end() ? name : it.value();
}

// The words of the file shown in Turkish (attribute, word in the file, word shown); other
// values show as the file has them.
struct ShownWord
{
    const char* attribute;
    const char* file;
    QString shown;
};

// Read in both directions, by shownValue and by fileValue, so a row added here serves showing and
// typing alike. The first match wins, so within one attribute neither word may occur twice.
const QList<ShownWord>& shownWords()
{
    static const QList<ShownWord> words{
        {"orientation", "portrait", QStringLiteral("Dikey")},
        {"orientation", "landscape", QStringLiteral("Yatay")},
        {"unit", "mm", QStringLiteral("Milimetre")},
        {"newpage", "true", QStringLiteral("Evet")},
        {"newpage", "false", QStringLiteral("Hayır")},
    };
    return words;
}

QString shownValue(const QString& name, const QString& value)
{
    // The attribute must match exactly, the value in any case: "Landscape" under orientation shows
    // as "Yatay", while the same word under another attribute stays as it is.
    for (const ShownWord& w : shownWords())
        if (name == QLatin1String(w.attribute) &&
            value.compare(QLatin1String(w.file), Qt::CaseInsensitive) == 0)
            return w.shown;
    return value;
}

// A shown word typed back (in any case) is written as the file's word.
QString fileValue(const QString& name, const QString& value)
{
    // Typing " yatay" for orientation is trimmed and upper-cased to "YATAY", equals the shown word
    // in upper case and becomes "landscape". Text that matches no word goes on unchanged, spaces
    // included, and is left to the document to accept or refuse.
    for (const ShownWord& w : shownWords())
        if (name == QLatin1String(w.attribute) && value.trimmed().toUpper() == w.shown.toUpper())
            return QString::fromLatin1(w.file);
    return value;
}

// Millimetre values show with the decimal comma of every other number of the programs; the
// file keeps the point.
bool isMillimetres(const QString& name)
{
    // fillProperties turns the point into a comma for these names and propertyEdited turns it
    // back, 12.5 to 12,5 to 12.5. Both use this one list, so a name cannot be converted in one
    // direction only. Commas in other attributes are left alone.
    static const QStringList names{QStringLiteral("x"),           QStringLiteral("y"),
                                   QStringLiteral("w"),           QStringLiteral("h"),
                                   QStringLiteral("height"),      QStringLiteral("linewidth"),
                                   QStringLiteral("columnwidth"), QStringLiteral("columngap")};
    return names.contains(name);
}

} // namespace

std::function<QString(QWidget*)>& ReportDesigner::askSavePath()
{
    // Lives as long as the program and is returned by reference, so assigning to the result
    // replaces the question for later saves. An empty answer means the user cancelled.
    static std::function<QString(QWidget*)> ask = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Şablonu Kaydet"),
                                            core::programPath(reportTemplateFolderName()),
                                            QStringLiteral("Rapor şablonu (*.fr3 *.frf)"));
    };
    return ask;
}

ReportDesigner::ReportDesigner(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowMaximizeButtonHint |
                   Qt::WindowMinimizeButtonHint);
    resize(1400, 900);

    auto* buttons = new QHBoxLayout;
    // Connects one slot to the button and, when a key is given, to a shortcut of the window as
    // well, so both ways run the same command. The key then also shows as the button's tooltip.
    auto addButton = [&](const QString& text, const QKeySequence& key, auto slot) {
        auto* b = new QPushButton(text, this);
        // In a dialog, push buttons are auto-default, so Enter pressed while working in the table
        // could otherwise trigger one of them.
        b->setAutoDefault(false);
        if (!key.isEmpty())
            b->setToolTip(key.toString(QKeySequence::NativeText));
        connect(b, &QPushButton::clicked, this, slot);
        if (!key.isEmpty()) {
            auto* sc = new QShortcut(key, this);
            connect(sc, &QShortcut::activated, this, slot);
        }
        buttons->addWidget(b);
    };
    addButton(QStringLiteral("Metin Ekle"), QKeySequence(), [this] { addObject("text"); });
    addButton(QStringLiteral("Çizgi Ekle"), QKeySequence(), [this] { addObject("line"); });
    addButton(QStringLiteral("Çerçeve Ekle"), QKeySequence(), [this] { addObject("rect"); });
    addButton(QStringLiteral("Nesneyi Sil"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
              [this] { removeCurrent(); });
    addButton(QStringLiteral("Geri Al"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); });
    addButton(QStringLiteral("Kaydet"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addButton(QStringLiteral("Kapat"), QKeySequence(), [this] { close(); });
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("Sayfa"), this));
    page_ = new QSpinBox(this);
    // Set before valueChanged is connected: moving the range from the spin box's initial 0 to 1
    // changes the value, and refreshPreview would then run before preview_ exists.
    page_->setRange(1, 1);
    connect(page_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { refreshPreview(); });
    buttons->addWidget(page_);

    // Ctrl+arrows move the chosen object a millimetre, with Shift a tenth.
    const QVector<QPair<int, QPointF>> moves{{Qt::Key_Left, {-1, 0}},
                                             {Qt::Key_Right, {1, 0}},
                                             {Qt::Key_Up, {0, -1}},
                                             {Qt::Key_Down, {0, 1}}};
    // The step is copied into each lambda because the list of moves is gone once the constructor
    // returns. Left gives (-1, 0) with Ctrl and (-0.1, 0) with Ctrl+Shift.
    for (const auto& m : moves) {
        auto* big = new QShortcut(QKeySequence(Qt::CTRL | m.first), this);
        connect(big, &QShortcut::activated, this,
                [this, d = m.second] { moveCurrent(d.x(), d.y()); });
        auto* small = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | m.first), this);
        connect(small, &QShortcut::activated, this,
                [this, d = m.second] { moveCurrent(d.x() / 10, d.y() / 10); });
    }

    tree_ = new QTreeWidget(this);
    tree_->setHeaderLabel(QStringLiteral("Bantlar ve Nesneler"));
    // Runs whenever the current item changes, including changes made by selectItem, so the table
    // follows the tree without the commands having to refill it for a mere selection.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { fillProperties(); });

    properties_ = new EnterTableWidget(0, 2, this);
    properties_->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    properties_->horizontalHeader()->setStretchLastSection(true);
    properties_->verticalHeader()->hide();
    // Also fires for cells set by the program; propertyEdited tells those apart by filling_.
    connect(properties_, &QTableWidget::cellChanged, this, &ReportDesigner::propertyEdited);

    preview_ = new QLabel(this);
    preview_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(preview_);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);

    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(properties_);
    split->addWidget(scroll);
    split->setSizes({330, 330, 740});

    status_ = new QLabel(this);
    status_->setText(
        QStringLiteral("Ctrl+Yön Tuşları - Nesneyi 1 mm Taşı   Ctrl+Shift+Yön Tuşları - "
                       "0,1 mm Taşı   Ctrl+S - Kaydet   Ctrl+Z - Geri Al"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    layout->addWidget(status_);
    updateCaption();
}

bool ReportDesigner::openFile(const QString& path)
{
    // Read into a separate document, so a failed load leaves nothing half-read in doc_.
    designer::TemplateDocument doc;
    QString error;
    if (!doc.load(path, &error)) {
        core::ShowMsgBox(error, QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Warning);
        // The earlier template is dropped as well. With no report node, rebuildTree leaves the
        // tree empty and save refuses to run.
        doc_ = designer::TemplateDocument();
        rebuildTree({});
        return false;
    }
    doc_ = doc;
    rebuildTree({});
    return true;
}

void ReportDesigner::openNew()
{
    doc_.newReport();
    // Asks for the first band, so that an object can be added at once; if there is none,
    // rebuildTree falls back to the report.
    rebuildTree({0, -1});
}

void ReportDesigner::updateCaption()
{
    QString name =
        doc_.path().isEmpty() ? QStringLiteral("Yeni Rapor") : QFileInfo(doc_.path()).fileName();
    if (doc_.modified())
        name += QStringLiteral(" *");
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1").arg(name));
}

void ReportDesigner::tell(const QString& message)
{
    core::ShowMsgBox(message, QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Warning);
}

designer::TemplateItem ReportDesigner::currentItem() const
{
    const QTreeWidgetItem* item = tree_->currentItem();
    // Band -2 means nothing is selected, unlike -1, which is the report itself. fillProperties
    // relies on the difference, while addObject refuses both.
    if (!item)
        return {-2, -1};
    return {item->data(0, kBandRole).toInt(), item->data(0, kObjectRole).toInt()};
}

void ReportDesigner::selectItem(const designer::TemplateItem& wanted)
{
    // Leaves the selection as it is when no item matches; rebuildTree depends on that to notice a
    // selection that no longer exists.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const designer::TemplateItem item{(*it)->data(0, kBandRole).toInt(),
                                          (*it)->data(0, kObjectRole).toInt()};
        if (item == wanted) {
            tree_->setCurrentItem(*it);
            return;
        }
    }
}

void ReportDesigner::rebuildTree(const designer::TemplateItem& select)
{
    // Clearing loses the current item, so a command has to read currentItem() before it gets here
    // and pass in what should be selected afterwards.
    tree_->clear();
    // The pair {-1, -1} addresses the report node; when it is absent no template is open and the
    // tree stays empty.
    if (doc_.node({-1, -1})) {
        auto make = [&](QTreeWidgetItem* parent, const designer::TemplateItem& item) {
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
            node->setText(0, doc_.caption(item));
            node->setData(0, kBandRole, item.band);
            node->setData(0, kObjectRole, item.object);
            return node;
        };
        QTreeWidgetItem* report = make(nullptr, {-1, -1});
        for (int b = 0; b < doc_.bandCount(); ++b) {
            QTreeWidgetItem* band = make(report, {b, -1});
            for (int o = 0; o < doc_.objectCount(b); ++o)
                make(band, {b, o});
        }
        tree_->expandAll();
        selectItem(select);
        // The wanted item may be gone, for instance after an undo, and the report row always
        // exists at this point.
        if (!tree_->currentItem())
            tree_->setCurrentItem(report);
    }
    // Called outright rather than left to the selection signal, so the table is emptied even when
    // there is no report and nothing becomes current.
    fillProperties();
    refreshPreview();
    updateCaption();
}

void ReportDesigner::fillProperties()
{
    // Setting the cells below emits cellChanged; without this flag propertyEdited would write
    // every shown value back into the document as if the user had typed it.
    filling_ = true;
    properties_->setRowCount(0);
    const designer::TemplateItem item = currentItem();
    const designer::XmlNode* node = doc_.node(item);
    if (node && item.band >= -1) {
        QStringList names = doc_.propertyNames(item);
        if (doc_.hasText(item))
            names.prepend(kTextRow);
        properties_->setRowCount(names.size());
        for (int row = 0; row < names.size(); ++row) {
            auto* name = new QTableWidgetItem(propertyCaption(names[row]));
            // The file's attribute name travels with the cell, because propertyEdited cannot
            // recover it from the caption: "height" and "h" are both shown as "Yükseklik".
            name->setData(kNameRole, names[row]);
            // Leaving out the editable flag makes the caption column read-only.
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            properties_->setItem(row, 0, name);
            QString value = names[row] == kTextRow ? node->textContent()
                                                   : node->attributeValue(names[row].toUtf8());
            if (isMillimetres(names[row]))
                value.replace(QLatin1Char('.'), QLatin1Char(','));
            properties_->setItem(row, 1, new QTableWidgetItem(shownValue(names[row], value)));
        }
    }
    filling_ = false;
}

void ReportDesigner::propertyEdited(int row, int column)
{
    if (filling_ || column != 1)
        return;
    const QString name = properties_->item(row, 0)->data(kNameRole).toString();
    QString value = properties_->item(row, 1)->text();
    // Undoes what fillProperties did for display, so the document gets the file's form: a typed
    // 12,5 arrives as 12.5.
    if (isMillimetres(name))
        value.replace(QLatin1Char(','), QLatin1Char('.'));
    value = fileValue(name, value);
    if (name == kTextRow) {
        QString error;
        const designer::TemplateItem item = currentItem();
        if (!doc_.setText(item, value, &error))
            tell(error);
        rebuildTree(item);
        return;
    }
    setProperty(name, value);
}

bool ReportDesigner::setProperty(const QString& name, const QString& value)
{
    const designer::TemplateItem item = currentItem();
    QString error;
    // The view is rebuilt whether or not the document accepts the value, so a refused entry is
    // replaced in the table by the value still stored.
    const bool ok = doc_.setProperty(item, name, value, &error);
    if (!ok)
        tell(error);
    // Deferred: the table is being edited while its signal runs.
    QMetaObject::invokeMethod(
        this, [this, item] { rebuildTree(item); }, Qt::QueuedConnection);
    // The tree, table and preview are still the old ones when this returns; they follow once the
    // event loop runs the queued rebuild. The document itself has already changed.
    return ok;
}

void ReportDesigner::addObject(const QString& kind)
{
    designer::TemplateItem item = currentItem();
    // A selected object is good enough, since its item carries the band too; only the report row
    // or no selection is refused.
    if (item.band < 0) {
        tell(QStringLiteral("Önce nesnenin ekleneceği bandı seçin."));
        return;
    }
    QString error;
    const designer::TemplateItem added = doc_.addObject(item.band, kind, &error);
    // A negative object index is how the document reports a refusal; otherwise the returned pair
    // names the new object, which becomes the selection.
    if (added.object < 0) {
        tell(error);
        return;
    }
    rebuildTree(added);
}

void ReportDesigner::removeCurrent()
{
    const designer::TemplateItem item = currentItem();
    QString error;
    if (!doc_.removeObject(item, &error)) {
        tell(error);
        return;
    }
    // Keeps the selection near the removed object: the same index, capped at the last one left.
    // Removing index 2 of three objects leaves 2 and selects index 1; removing the last remaining
    // object selects the band.
    const int left = doc_.objectCount(item.band);
    rebuildTree(left == 0 ? designer::TemplateItem{item.band, -1}
                          : designer::TemplateItem{item.band, qMin(item.object, left - 1)});
}

void ReportDesigner::moveCurrent(double dx, double dy)
{
    // The offsets are in millimetres. Indexes stay valid after a move, so the same item is
    // selected again and repeated key presses go on moving it.
    const designer::TemplateItem item = currentItem();
    QString error;
    if (!doc_.moveObject(item, dx, dy, &error)) {
        tell(error);
        return;
    }
    rebuildTree(item);
}

void ReportDesigner::undo()
{
    if (!doc_.canUndo())
        return;
    // Taken before the undo, and it is a position, not an identity: after the undo the same
    // indexes may name another object, or none, in which case the report is selected.
    const designer::TemplateItem item = currentItem();
    doc_.undo();
    rebuildTree(item);
}

bool ReportDesigner::save()
{
    if (!doc_.node({-1, -1})) {
        tell(QStringLiteral("Açık bir şablon yok."));
        return false;
    }
    if (doc_.path().isEmpty()) {
        // Asked only while the document has no path; cancelling returns false, which closeEvent
        // treats as a reason to stay open.
        const QString path = askSavePath()(this);
        if (path.isEmpty())
            return false;
        doc_.setPath(path);
    }
    QString error;
    if (!doc_.save(&error)) {
        tell(error);
        return false;
    }
    core::ShowMsgBox(QStringLiteral("ŞABLON KAYDEDİLDİ\r%1").arg(doc_.path()),
                     QStringLiteral("Tebrikler"), 0, 0, core::MsgDlgType::Information);
    // No rebuild follows a save, so the title has to be refreshed here to drop its star.
    updateCaption();
    return true;
}

void ReportDesigner::refreshPreview()
{
    // Cleared first, so previewError() describes the latest attempt only.
    previewError_.clear();
    ReportTemplate t;
    QString error;
    if (!doc_.node({-1, -1})) {
        preview_->setPixmap(QPixmap());
        preview_->setText(QString());
        return;
    }
    if (!doc_.engineTemplate(&t, &error)) {
        previewError_ = error;
        preview_->setPixmap(QPixmap());
        preview_->setText(QStringLiteral("Önizleme yapılamadı: %1").arg(error));
        return;
    }
    const ReportPages pages = ReportLayout(t, designer::sampleReportData(t)).run();
    // Shrinking the range can change the value, whose signal would call this method again from
    // within itself. With page 5 shown and 3 pages left, the value silently becomes 3 and the code
    // below draws that page.
    page_->blockSignals(true);
    // At least 1 even when the layout gives no pages, as the spin box counts from 1.
    page_->setRange(1, qMax(1, int(pages.size())));
    page_->blockSignals(false);
    if (pages.isEmpty()) {
        preview_->setPixmap(QPixmap());
        return;
    }
    // The range set above keeps the value between 1 and the page count, so the index is valid once
    // the empty case has returned.
    const QImage image = ReportRenderer::pageImage(pages[page_->value() - 1], 96);
    preview_->setPixmap(QPixmap::fromImage(image));
}

void ReportDesigner::closeEvent(QCloseEvent* event)
{
    if (doc_.modified() && doc_.node({-1, -1})) {
        const int answer = core::ShowMsgBox(
            QStringLiteral("Şablonda kaydedilmemiş değişiklikler var. Kaydedilsin mi?"),
            QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
            core::MsgDlgButton::Yes | core::MsgDlgButton::No | core::MsgDlgButton::Cancel);
        // Saving is tried only after Yes, and a failed or cancelled save keeps the window open
        // just as Cancel does. No goes on and discards the changes.
        if (answer == core::mrCancel || (answer == core::mrYes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Ends the dialog with the rejected result. The base class is named because the override below
    // calls close(), which would lead back into this event.
    QDialog::reject();
}

void ReportDesigner::reject()
{
    close(); // Escape asks about unsaved changes like the close button
}
