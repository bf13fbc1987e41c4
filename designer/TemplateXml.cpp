/*
 * Parsing takes two passes: Qt's stream reader first judges whether the bytes are well-formed,
 * then the Scanner cuts the same bytes into a tree of nodes that hold their own copies of what was
 * read. Because of that order the Scanner checks little itself and must not run on unjudged input.
 * Edits go through XmlNode, which marks a changed start tag with startTouched, and write() then
 * chooses for each element between the bytes as read and a tag rebuilt from its parts.
 */
#include "designer/TemplateXml.h"

#include <QXmlStreamReader>
#include <cstring>

namespace designer {

namespace {

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the byte array from front to back; every node keeps the bytes it was read from.
class Scanner
{
public:
    explicit Scanner(const QByteArray& bytes) : b_(bytes) {}

    bool atEnd() const { return pos_ >= b_.size(); }
    // The length is compared with what is left before memcmp, so a marker cut off by the end of
    // the input gives false and nothing past the end is read.
    bool startsWith(const char* s) const
    {
        const qsizetype n = qsizetype(std::strlen(s));
        return pos_ + n <= b_.size() && std::memcmp(b_.constData() + pos_, s, size_t(n)) == 0;
    }
    // The bytes from here up to and including the end marker; false when it never comes.
    bool readThrough(const char* end, QByteArray* out)
    {
        // The position moves only when the marker is found; on false it still stands where the
        // search began.
        const qsizetype at = b_.indexOf(end, pos_);
        if (at < 0)
            return false;
        const qsizetype stop = at + qsizetype(std::strlen(end));
        *out = b_.mid(pos_, stop - pos_);
        pos_ = stop;
        return true;
    }
    QByteArray readBlanks()
    {
        const qsizetype start = pos_;
        while (pos_ < b_.size() && isBlankByte(b_[pos_]))
            ++pos_;
        return b_.mid(start, pos_ - start);
    }
    QByteArray readName()
    {
        const qsizetype start = pos_;
        // The bounds test comes first, so a name that runs into the end of the input stops there.
        // An empty result means that no name starts here, which readElement takes as a failure.
        while (pos_ < b_.size() && !isBlankByte(b_[pos_]) && b_[pos_] != '=' && b_[pos_] != '/' &&
               b_[pos_] != '>')
            ++pos_;
        return b_.mid(start, pos_ - start);
    }
    // A doctype may hold an internal subset in brackets; it ends at the ">" outside them.
    bool readDoctype(QByteArray* out)
    {
        const qsizetype start = pos_;
        int depth = 0;
        for (; pos_ < b_.size(); ++pos_) {
            // In <!DOCTYPE report [<!ELEMENT a ANY>]> the first ">" is met at depth 1 and passed
            // over; the "]" brings the depth back to 0, and the last ">" ends the doctype.
            const char c = b_[pos_];
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (c == '>' && depth <= 0) {
                ++pos_;
                *out = b_.mid(start, pos_ - start);
                return true;
            }
        }
        return false;
    }

    bool readNodes(std::vector<XmlNode>* out, bool inElement);
    bool readElement(XmlNode* node);

private:
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

// Collects sibling nodes until the parent's end tag or the end of the input. Inside an element the
// end tag is the only good ending, and the position is left on its "</" for readElement to take.
// At the top level it is the reverse: running out of input is success and a stray end tag is a
// failure.
bool Scanner::readNodes(std::vector<XmlNode>* out, bool inElement)
{
    while (!atEnd()) {
        XmlNode node;
        if (b_[pos_] != '<') {
            node.type = XmlNode::Type::Text;
            qsizetype next = b_.indexOf('<', pos_);
            if (next < 0)
                next = b_.size();
            node.raw = b_.mid(pos_, next - pos_);
            pos_ = next;
        } else if (startsWith("</")) {
            // The longer markers have to be tested before the bare "<!" further down; otherwise a
            // comment or a CDATA section would be read as a doctype and could end at the first ">"
            // inside it.
            return inElement;
        } else if (startsWith("<!--")) {
            node.type = XmlNode::Type::Other;
            if (!readThrough("-->", &node.raw))
                return false;
        } else if (startsWith("<![CDATA[")) {
            node.type = XmlNode::Type::Other;
            if (!readThrough("]]>", &node.raw))
                return false;
        } else if (startsWith("<?")) {
            node.type = XmlNode::Type::Other;
            if (!readThrough("?>", &node.raw))
                return false;
        } else if (startsWith("<!")) {
            node.type = XmlNode::Type::Other;
            if (!readDoctype(&node.raw))
                return false;
        } else if (!readElement(&node)) {
            return false;
        }
        out->push_back(std::move(node));
    }
    return !inElement;
}

// Reads one element with all its content, calling readNodes for the children, which calls back
// here for nested elements. The recursion is therefore as deep as the elements are nested.
bool Scanner::readElement(XmlNode* node)
{
    node->type = XmlNode::Type::Element;
    const qsizetype start = pos_;
    ++pos_; // "<"
    node->name = readName();
    if (node->name.isEmpty())
        return false;
    for (;;) {
        // Blanks belong to whatever follows them: the lead of the next attribute, or tagTail when
        // the tag ends. In <text x="1" /> the first blank becomes the lead of x and the second the
        // tagTail.
        const QByteArray blanks = readBlanks();
        if (startsWith("/>")) {
            node->tagTail = blanks;
            node->selfClosing = true;
            pos_ += 2;
            break;
        }
        if (startsWith(">")) {
            node->tagTail = blanks;
            ++pos_;
            break;
        }
        XmlAttribute a;
        a.lead = blanks;
        a.name = readName();
        // Taken right after the name, so that equals covers the blanks on both sides of the sign:
        // x = "1" keeps " = ".
        const qsizetype eqStart = pos_;
        readBlanks();
        if (atEnd() || b_[pos_] != '=' || a.name.isEmpty())
            return false;
        ++pos_;
        readBlanks();
        a.equals = b_.mid(eqStart, pos_ - eqStart);
        if (atEnd() || (b_[pos_] != '"' && b_[pos_] != '\''))
            return false;
        a.quote = b_[pos_];
        // The search is for the same quote that opened the value, so the other kind may stand
        // inside it as a plain character.
        const qsizetype close = b_.indexOf(a.quote, pos_ + 1);
        if (close < 0)
            return false;
        a.raw = b_.mid(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        node->attributes.push_back(a);
    }
    node->startTag = b_.mid(start, pos_ - start);
    if (node->selfClosing)
        return true;
    // The children end with the position on "</", so reading through ">" yields exactly this
    // element's end tag. Its name is not compared with the start tag's; the stream reader has
    // already done that in parse.
    if (!readNodes(&node->children, true))
        return false;
    return readThrough(">", &node->endTag);
}

void write(const XmlNode& n, QByteArray* out)
{
    if (n.type != XmlNode::Type::Element) {
        out->append(n.raw);
        return;
    }
    // An untouched tag goes out as its original bytes. The rebuilt one uses the stored lead,
    // equals, quote and raw of each attribute, so attributes that were not edited keep their
    // spelling even when a neighbour changed.
    if (!n.startTouched) {
        out->append(n.startTag);
    } else {
        out->append('<').append(n.name);
        for (const XmlAttribute& a : n.attributes)
            out->append(a.lead)
                .append(a.name)
                .append(a.equals)
                .append(a.quote)
                .append(a.raw)
                .append(a.quote);
        out->append(n.tagTail).append(n.selfClosing ? "/>" : ">");
    }
    // Children of a self-closing node are not written, so code that adds children directly has to
    // clear selfClosing first, as setTextContent does.
    if (n.selfClosing)
        return;
    for (const XmlNode& c : n.children)
        write(c, out);
    // Elements made in the designer, or opened up from a self-closing tag, have no end tag bytes,
    // so one is built from the name.
    out->append(n.endTag.isEmpty() ? QByteArray("</") + n.name + ">" : n.endTag);
}

} // namespace

// Knows the five predefined entities and decimal or hexadecimal character references. Any other
// entity is copied through as written, so "&amp;&foo;" gives "&&foo;".
QString xmlUnescape(const QByteArray& raw)
{
    const QString s = QString::fromUtf8(raw);
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&')) {
            out.append(s[i]);
            continue;
        }
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        // Without a closing semicolon nothing further can be an entity, so the rest is copied as
        // it stands.
        if (semi < 0) {
            out.append(s.mid(i));
            break;
        }
        const QString entity = s.mid(i + 1, semi - i - 1);
        if (entity == QLatin1String("amp"))
            out.append(QLatin1Char('&'));
        else if (entity == QLatin1String("lt"))
            out.append(QLatin1Char('<'));
        else if (entity == QLatin1String("gt"))
            out.append(QLatin1Char('>'));
        else if (entity == QLatin1String("quot"))
            out.append(QLatin1Char('"'));
        else if (entity == QLatin1String("apos"))
            out.append(QLatin1Char('\''));
        else if (entity.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x41" drops two characters and reads 41 in base 16; "#65" drops one and reads base
            // 10. Both give 65, the letter A.
            const uint code = entity.startsWith(QLatin1String("#x"))
                                  ? entity.mid(2).toUInt(&ok, 16)
                                  : entity.mid(1).toUInt(&ok, 10);
            if (ok) {
                const char32_t c = char32_t(code);
                out.append(QString::fromUcs4(&c, 1));
            } else {
                out.append(s.mid(i, semi - i + 1));
            }
        } else {
            out.append(s.mid(i, semi - i + 1));
        }
        // Leaves the index on the semicolon; the loop's own step then moves past it.
        i = semi;
    }
    return out;
}

QByteArray xmlEscapeText(const QString& text)
{
    QString s = text;
    // The ampersand has to be replaced first. Done last, it would turn the "&lt;" made from "<"
    // into "&amp;lt;".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s.toUtf8();
}

QByteArray xmlEscapeAttribute(const QString& value, char quote)
{
    QString s = value;
    // Line breaks and tabs are written as character references because an XML parser turns literal
    // ones in an attribute value into spaces.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('\n'), QLatin1String("&#10;"))
        .replace(QLatin1Char('\r'), QLatin1String("&#13;"))
        .replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    // Only the quote that encloses the value is escaped; the other kind can stand as it is.
    s.replace(QLatin1Char(quote), quote == '"' ? QLatin1String("&quot;") : QLatin1String("&apos;"));
    return s.toUtf8();
}

QString XmlAttribute::value() const
{
    return xmlUnescape(raw);
}

// Changes the attribute alone. The owning node does not learn of it, so the edit reaches the
// output only if startTouched is set too, which XmlNode::setAttribute does.
void XmlAttribute::setValue(const QString& v)
{
    raw = xmlEscapeAttribute(v, quote);
}

XmlNode XmlNode::element(const QByteArray& name)
{
    XmlNode n;
    n.type = Type::Element;
    n.name = name;
    n.selfClosing = true;
    // There are no read bytes to fall back on, so the start tag must be built from its parts.
    // Without this flag the empty startTag would be written instead.
    n.startTouched = true;
    return n;
}

XmlNode XmlNode::text(const QString& text)
{
    XmlNode n;
    n.type = Type::Text;
    n.raw = xmlEscapeText(text);
    return n;
}

bool XmlNode::isBlank() const
{
    if (type != Type::Text)
        return false;
    for (char c : raw)
        if (!isBlankByte(c))
            return false;
    return true;
}

const XmlAttribute* XmlNode::attribute(const QByteArray& attributeName) const
{
    for (const XmlAttribute& a : attributes)
        if (a.name == attributeName)
            return &a;
    return nullptr;
}

QString XmlNode::attributeValue(const QByteArray& attributeName) const
{
    const XmlAttribute* a = attribute(attributeName);
    return a ? a->value() : QString();
}

void XmlNode::setAttribute(const QByteArray& attributeName, const QString& value,
                           bool removeIfEmpty)
{
    if (removeIfEmpty && value.isEmpty()) {
        removeAttribute(attributeName);
        return;
    }
    for (XmlAttribute& a : attributes)
        if (a.name == attributeName) {
            // Compared as decoded text, so setting the value it already has leaves the tag
            // untouched, however its entities were spelled.
            if (a.value() == value)
                return;
            a.setValue(value);
            startTouched = true;
            return;
        }
    XmlAttribute a;
    // Nothing was read for a new attribute, so it gets one blank before it and a bare equals sign;
    // the quote is the default double one.
    a.lead = " ";
    a.name = attributeName;
    a.equals = "=";
    a.setValue(value);
    attributes.push_back(a);
    startTouched = true;
}

void XmlNode::removeAttribute(const QByteArray& attributeName)
{
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (it->name == attributeName) {
            attributes.erase(it);
            startTouched = true;
            return;
        }
}

// Joins the direct children only; text inside nested elements is not included.
QString XmlNode::textContent() const
{
    QString out;
    for (const XmlNode& c : children) {
        if (c.type == Type::Text)
            out += xmlUnescape(c.raw);
        else if (c.type == Type::Other && c.raw.startsWith("<![CDATA["))
            out += QString::fromUtf8(c.raw.mid(9, c.raw.size() - 12));
    }
    return out;
}

void XmlNode::setTextContent(const QString& value)
{
    // A single text node that already reads as the value keeps its bytes. In other cases all
    // children go, including nested elements, comments and CDATA sections.
    if (children.size() == 1 && children.front().type == Type::Text &&
        xmlUnescape(children.front().raw) == value)
        return;
    children.clear();
    if (!value.isEmpty())
        children.push_back(text(value));
    if (selfClosing && !value.isEmpty()) {
        selfClosing = false;
        startTouched = true;
        endTag.clear();
    }
}

// With children blank, element, blank, element the result is 1 and 3. The indices hold only until
// children is changed.
std::vector<int> XmlNode::elementIndices() const
{
    std::vector<int> out;
    for (int i = 0; i < int(children.size()); ++i)
        if (children[size_t(i)].isElement())
            out.push_back(i);
    return out;
}

bool TemplateXml::parse(const QByteArray& bytes, QString* error)
{
    // Cleared before anything can fail, so a refused parse leaves an empty document instead of the
    // previous one.
    top_.clear();
    // The stream reader is the judge of well-formedness; it names the line of a fault.
    QXmlStreamReader check(bytes);
    while (!check.atEnd())
        check.readNext();
    if (check.hasError()) {
        *error = QStringLiteral("%1 (satır %2)").arg(check.errorString()).arg(check.lineNumber());
        return false;
    }
    const QString encoding = check.documentEncoding().toString();
    // The Scanner and xmlUnescape treat the bytes as UTF-8, so another declared encoding is
    // refused; a document that declares none is accepted.
    if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("Şablon UTF-8 değil (%1)").arg(encoding);
        return false;
    }
    Scanner scanner(bytes);
    if (!scanner.readNodes(&top_, false) || root() == nullptr) {
        // The Scanner may have stored some nodes before it failed; they are dropped so that no
        // partial tree remains.
        top_.clear();
        *error = QStringLiteral("Şablon okunamadı");
        return false;
    }
    return true;
}

QByteArray TemplateXml::serialize() const
{
    QByteArray out;
    for (const XmlNode& n : top_)
        write(n, &out);
    return out;
}

// The prolog may put comments, blanks or a doctype ahead of the root, so the first element is
// looked for. The pointer goes stale when the document is parsed again or assigned.
XmlNode* TemplateXml::root()
{
    for (XmlNode& n : top_)
        if (n.isElement())
            return &n;
    return nullptr;
}

const XmlNode* TemplateXml::root() const
{
    // The cast lets both overloads share one search, which changes nothing.
    return const_cast<TemplateXml*>(this)->root();
}

} // namespace designer
