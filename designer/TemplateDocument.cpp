/*
 * Keeps a report template as an XML tree and edits it in place, so that what an edit does not
 * touch stays in the tree. Bands and objects are addressed by their number among elements, which
 * is translated to a position among all children, blanks included. An edit copies the tree,
 * changes a node and hands the copy to commit(), which either restores it or keeps it as an undo
 * step. Loading replaces the tree and its history; saving writes the serialized tree to the
 * current path.
 */
#include "designer/TemplateDocument.h"

#include "platform/report/ReportTemplateSave.h"

#include <QFile>
#include <QHash>

namespace designer {

namespace {

// Keys are in lower case because caption() lowers the band's kind before it looks here.
const QHash<QString, QString>& bandCaptions()
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("title"), QStringLiteral("Rapor Başlığı")},
        {QStringLiteral("pageheader"), QStringLiteral("Sayfa Başlığı")},
        {QStringLiteral("columnheader"), QStringLiteral("Sütun Başlığı")},
        {QStringLiteral("groupheader"), QStringLiteral("Grup Başlığı")},
        {QStringLiteral("groupfooter"), QStringLiteral("Grup Altı")},
        {QStringLiteral("masterdata"), QStringLiteral("Ana Veri")},
        {QStringLiteral("detaildata"), QStringLiteral("Detay Veri")},
        {QStringLiteral("subdetail"), QStringLiteral("Alt Detay")},
        {QStringLiteral("masterfooter"), QStringLiteral("Ana Veri Altı")},
        {QStringLiteral("summary"), QStringLiteral("Rapor Özeti")},
        {QStringLiteral("pagefooter"), QStringLiteral("Sayfa Altı")},
    };
    return captions;
}

const QHash<QByteArray, QString>& objectCaptions()
{
    static const QHash<QByteArray, QString> captions{
        {"text", QStringLiteral("Metin")},     {"line", QStringLiteral("Çizgi")},
        {"rect", QStringLiteral("Çerçeve")},   {"picture", QStringLiteral("Resim")},
        {"barcode", QStringLiteral("Barkod")}, {"chart", QStringLiteral("Grafik")},
    };
    return captions;
}

// Names offered even when the element lacks the attribute, so that it can be filled in. The
// element's own name matters only for objects; one with no branch of its own, such as a picture,
// gets just the name, position and size.
QStringList knownProperties(const XmlNode& n, bool isReport, bool isBand)
{
    if (isReport)
        return {QStringLiteral("page"), QStringLiteral("orientation"), QStringLiteral("margins"),
                QStringLiteral("unit")};
    if (isBand)
        return {QStringLiteral("kind"),        QStringLiteral("height"),
                QStringLiteral("dataset"),     QStringLiteral("field"),
                QStringLiteral("newpage"),     QStringLiteral("columns"),
                QStringLiteral("columnwidth"), QStringLiteral("columngap"),
                QStringLiteral("columnorder")};
    QStringList names{QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"),
                      QStringLiteral("w"), QStringLiteral("h")};
    if (n.name == "text")
        names << QStringLiteral("format") << QStringLiteral("align") << QStringLiteral("font")
              << QStringLiteral("frame") << QStringLiteral("linewidth");
    else if (n.name == "line" || n.name == "rect")
        names << QStringLiteral("linewidth");
    else if (n.name == "barcode")
        names << QStringLiteral("type") << QStringLiteral("align") << QStringLiteral("font");
    return names;
}

// The blanks that open the last line of a text node ("\n    " gives "    ").
QByteArray indentOf(const XmlNode& blank)
{
    const qsizetype nl = blank.raw.lastIndexOf('\n');
    return nl < 0 ? QByteArray() : blank.raw.mid(nl + 1);
}

} // namespace

QString TemplateDocument::formatMillimetres(double value)
{
    // Two decimals are always written first, so the trimming stops at the point: 12.50 gives 12.5
    // and 100.00 gives 100, not 1. A tiny negative such as -0.001 becomes -0.00, then -0, and is
    // turned into 0.
    QString s = QString::number(value, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

bool TemplateDocument::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 açılamadı: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    // A file that cannot be opened leaves the document as it was, while one that cannot be read as
    // a template empties it. The path is set only afterwards, because loadBytes() clears it.
    if (!loadBytes(file.readAll(), &why)) {
        *error = QStringLiteral("%1 bir rapor şablonu olarak okunamadı:\n%2").arg(path, why);
        return false;
    }
    path_ = path;
    return true;
}

bool TemplateDocument::loadBytes(const QByteArray& bytes, QString* error)
{
    TemplateXml xml;
    // Parsed into a local tree first. On failure the whole document is reset, so neither the old
    // content nor its path and undo steps stay behind under the new name.
    if (!xml.parse(bytes, error)) {
        *this = TemplateDocument();
        return false;
    }
    if (xml.root()->name != "report") {
        *this = TemplateDocument();
        *error = QStringLiteral("kök öğe <report> değil");
        return false;
    }
    xml_ = xml;
    savedBytes_ = bytes;
    path_.clear();
    // The steps hold whole texts of the previous template; undoing one here would bring that
    // template back.
    undo_.clear();
    return true;
}

void TemplateDocument::newReport()
{
    static const QByteArray blank =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<report page=\"A4\" orientation=\"portrait\" margins=\"10 10 10 10\" unit=\"mm\">\n"
        "  <band kind=\"title\" height=\"10\">\n"
        "  </band>\n"
        "</report>\n";
    QString ignored;
    loadBytes(blank, &ignored);
    savedBytes_.clear(); // a new report is unsaved until it has a file
}

bool TemplateDocument::save(QString* error)
{
    if (path_.isEmpty()) {
        *error = QStringLiteral("Şablonun bir dosya adı yok.");
        return false;
    }
    const QByteArray out = bytes();
    if (!saveReportTemplate(path_, out, error))
        return false;
    // Updated only after the write succeeded, with the very bytes written, so a failed save leaves
    // the earlier saved state standing.
    savedBytes_ = out;
    return true;
}

bool TemplateDocument::engineTemplate(ReportTemplate* out, QString* error) const
{
    return out->parse(bytes(), error);
}

// The place in the result is the band's number and the value is its position among the root's
// children: blank, band, blank, band gives 1 and 3. Other elements under the root are passed over
// and take no number.
std::vector<int> TemplateDocument::bandIndices() const
{
    std::vector<int> out;
    const XmlNode* root = xml_.root();
    if (!root)
        return out;
    for (int i : root->elementIndices())
        if (root->children[size_t(i)].name == "band")
            out.push_back(i);
    return out;
}

int TemplateDocument::bandCount() const
{
    return int(bandIndices().size());
}

int TemplateDocument::objectCount(int band) const
{
    // An object number of -1 stands for the band itself. Each element in the band counts, also one
    // of an unknown kind, since object numbers run over the same list.
    const XmlNode* b = node({band, -1});
    return b ? int(b->elementIndices().size()) : 0;
}

const XmlNode* TemplateDocument::node(const TemplateItem& item) const
{
    // The lookup changes nothing, so the const form can share it; callers get a const pointer
    // back.
    return const_cast<TemplateDocument*>(this)->mutableNode(item);
}

// Gives a pointer into the tree, or null when the document is empty or a number is past the end.
// Item {1, 0} is the first element of the second band. The pointer must not be used after xml_ is
// assigned, as a refused commit() does, or after children of its parent are inserted or erased.
XmlNode* TemplateDocument::mutableNode(const TemplateItem& item)
{
    XmlNode* root = xml_.root();
    if (!root || item.isReport())
        return root;
    const std::vector<int> bands = bandIndices();
    if (item.band >= int(bands.size()))
        return nullptr;
    XmlNode* band = &root->children[size_t(bands[size_t(item.band)])];
    if (item.isBand())
        return band;
    const std::vector<int> objects = band->elementIndices();
    if (item.object >= int(objects.size()))
        return nullptr;
    return &band->children[size_t(objects[size_t(item.object)])];
}

QString TemplateDocument::caption(const TemplateItem& item) const
{
    const XmlNode* n = node(item);
    if (!n)
        return QString();
    if (item.isReport())
        return QStringLiteral("Rapor");
    if (item.isBand()) {
        const QString kind = n->attributeValue("kind").toLower();
        // An unknown kind serves as its own caption, in lower case.
        QString text = bandCaptions().value(kind, kind);
        const QString dataset = n->attributeValue("dataset");
        if (!dataset.isEmpty())
            text += QStringLiteral(" (%1)").arg(dataset);
        return text;
    }
    const auto known = objectCaptions().find(n->name);
    if (known == objectCaptions().end())
        return QStringLiteral("<%1>").arg(QString::fromUtf8(n->name));
    QString text = known.value();
    const QString name = n->attributeValue("name");
    if (!name.isEmpty())
        text += QStringLiteral(" %1").arg(name);
    // Line breaks and runs of blanks shrink to one space, so a text of several lines gives a
    // caption of one line.
    if (hasText(item))
        text += QStringLiteral(": %1").arg(n->textContent().simplified());
    return text;
}

QStringList TemplateDocument::propertyNames(const TemplateItem& item) const
{
    const XmlNode* n = node(item);
    if (!n)
        return {};
    QStringList names;
    // Attributes the element has come first, in their own order and including ones not known here;
    // known names it lacks follow.
    for (const XmlAttribute& a : n->attributes)
        names << QString::fromUtf8(a.name);
    for (const QString& k : knownProperties(*n, item.isReport(), item.isBand()))
        if (!names.contains(k))
            names << k;
    return names;
}

bool TemplateDocument::hasText(const TemplateItem& item) const
{
    const XmlNode* n = node(item);
    return item.isObject() && n && (n->name == "text" || n->name == "barcode");
}

// Called after the change, with the tree as it was before it. A change is refused only if it makes
// a readable template unreadable; one that could not be read before may still be edited, so it can
// be repaired in several steps. A refusal puts the old tree back and adds no undo step.
bool TemplateDocument::commit(const TemplateXml& before, QString* error)
{
    ReportTemplate check;
    QString why;
    const bool readBefore = check.parse(before.serialize(), &why);
    if (readBefore && !check.parse(bytes(), &why)) {
        xml_ = before;
        *error = QStringLiteral("Bu değişiklikle şablon okunamaz: %1").arg(why);
        return false;
    }
    undo_.push_back(before.serialize());
    return true;
}

bool TemplateDocument::setProperty(const TemplateItem& item, const QString& name,
                                   const QString& value, QString* error)
{
    XmlNode* n = mutableNode(item);
    if (!n || name.trimmed().isEmpty()) {
        *error = QStringLiteral("Seçili öğe yok.");
        return false;
    }
    // Nothing to do when the attribute already has this value, or when it is absent and the value
    // is empty. Returning here keeps empty steps out of the undo list.
    if (n->attributeValue(name.toUtf8()) == value &&
        (n->hasAttribute(name.toUtf8()) || value.isEmpty()))
        return true;
    const TemplateXml before = xml_;
    n->setAttribute(name.toUtf8(), value, true);
    return commit(before, error);
}

bool TemplateDocument::setText(const TemplateItem& item, const QString& text, QString* error)
{
    XmlNode* n = mutableNode(item);
    if (!n || !hasText(item)) {
        *error = QStringLiteral("Bu öğenin metni yok.");
        return false;
    }
    if (n->textContent() == text)
        return true;
    const TemplateXml before = xml_;
    n->setTextContent(text);
    return commit(before, error);
}

bool TemplateDocument::moveObject(const TemplateItem& item, double dx, double dy, QString* error)
{
    XmlNode* n = mutableNode(item);
    if (!n || !item.isObject()) {
        *error = QStringLiteral("Taşınacak bir nesne seçili değil.");
        return false;
    }
    bool okX = false, okY = false;
    const double x = n->attributeValue("x").trimmed().toDouble(&okX);
    const double y = n->attributeValue("y").trimmed().toDouble(&okY);
    if (!okX || !okY) {
        *error = QStringLiteral("Nesnenin konumu (x, y) sayı değil.");
        return false;
    }
    const TemplateXml before = xml_;
    // Stops at the left and top edges: x 3 moved by -5 gives 0. There is no limit on the other
    // side, and a move by nothing still adds an undo step.
    n->setAttribute("x", formatMillimetres(qMax(0.0, x + dx)));
    n->setAttribute("y", formatMillimetres(qMax(0.0, y + dy)));
    return commit(before, error);
}

TemplateItem TemplateDocument::addObject(int band, const QString& kind, QString* error)
{
    XmlNode* b = mutableNode({band, -1});
    if (!b || band < 0) {
        *error = QStringLiteral("Önce nesnenin ekleneceği bandı seçin.");
        return {band, -1};
    }
    if (kind != QLatin1String("text") && kind != QLatin1String("line") &&
        kind != QLatin1String("rect")) {
        *error = QStringLiteral("Bilinmeyen nesne türü: %1").arg(kind);
        return {band, -1};
    }
    const TemplateXml before = xml_;
    XmlNode o = XmlNode::element(kind.toUtf8());
    o.setAttribute("x", QStringLiteral("0"));
    o.setAttribute("y", QStringLiteral("0"));
    o.setAttribute("w", QStringLiteral("40"));
    // With a width of 40 and no height, a new line lies flat.
    o.setAttribute("h", kind == QLatin1String("line") ? QStringLiteral("0") : QStringLiteral("5"));
    if (kind == QLatin1String("text"))
        o.setTextContent(QStringLiteral("Yeni Metin"));

    // Written on a line of its own, indented as its siblings (or one step in from the band).
    const std::vector<int> objects = b->elementIndices();
    if (!objects.empty()) {
        const int last = objects.back();
        // Used when the last object has no blank before it to copy the indent from.
        QByteArray indent = "    ";
        if (last > 0 && b->children[size_t(last - 1)].isBlank())
            indent = indentOf(b->children[size_t(last - 1)]);
        XmlNode lead;
        lead.raw = "\n" + indent;
        // Both go in at the same place, the object first, so the blank inserted second ends up
        // before it. Blank, text, blank becomes blank, text, new blank, new object, blank, and the
        // old last blank still indents the band's end tag.
        b->children.insert(b->children.begin() + last + 1, o);
        b->children.insert(b->children.begin() + last + 1, lead);
    } else {
        QByteArray bandIndent;
        const XmlNode* root = xml_.root();
        // The band's own indent is in the blank just before it, found by comparing addresses; the
        // search starts at 1 because child 0 has nothing before it. The indent stays empty when no
        // blank is there.
        for (size_t i = 1; i < root->children.size(); ++i)
            if (&root->children[i] == b && root->children[i - 1].isBlank())
                bandIndent = indentOf(root->children[i - 1]);
        XmlNode lead;
        // For a band indented by two blanks the object gets four, and the closing blank below puts
        // the end tag back at two.
        lead.raw = "\n" + bandIndent + "  ";
        XmlNode trail;
        trail.raw = "\n" + bandIndent;
        // A self-closing band has no separate end tag, so it must become an open element before it
        // can hold children.
        if (b->selfClosing) {
            b->selfClosing = false;
            b->startTouched = true;
            b->endTag.clear();
        }
        // Content of blanks only is replaced; anything else (a comment) is kept before.
        while (!b->children.empty() && b->children.back().isBlank())
            b->children.pop_back();
        b->children.push_back(lead);
        b->children.push_back(o);
        b->children.push_back(trail);
    }
    if (!commit(before, error))
        return {band, -1};
    // The count was taken before the insertion, so it is the new object's number: with three
    // objects there, numbered 0 to 2, the new one is 3.
    return {band, int(objects.size())};
}

bool TemplateDocument::removeObject(const TemplateItem& item, QString* error)
{
    XmlNode* b = mutableNode({item.band, -1});
    if (!b || !item.isObject() || item.object >= int(b->elementIndices().size())) {
        *error = QStringLiteral("Silinecek bir nesne seçili değil.");
        return false;
    }
    const TemplateXml before = xml_;
    // The object's number is turned into its position among all children: in blank, text, blank,
    // line, object 1 is child 3.
    const int at = b->elementIndices()[size_t(item.object)];
    b->children.erase(b->children.begin() + at);
    // The blank before the object goes too, so no empty line is left. Erasing the object first
    // does not shift this earlier position, and the blank after it stays to indent what follows.
    if (at > 0 && b->children[size_t(at - 1)].isBlank())
        b->children.erase(b->children.begin() + at - 1);
    return commit(before, error);
}

void TemplateDocument::undo()
{
    if (undo_.empty())
        return;
    TemplateXml previous;
    QString ignored;
    // The step is dropped even if its text cannot be parsed, so it cannot block the ones below it.
    // The state being left is not kept, so an undo cannot be reversed; the path and the saved
    // bytes are unchanged.
    if (previous.parse(undo_.back(), &ignored))
        xml_ = previous;
    undo_.pop_back();
}

} // namespace designer
