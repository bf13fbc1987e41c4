#pragma once
// A report template's XML kept byte for byte: every comment, blank, quote style and element
// or attribute the designer does not know stays as it was read, and only what an edit touches
// is written anew. Saving a template without edits gives back the same bytes.
#include <QByteArray>
#include <QString>
#include <vector>

namespace designer {

struct XmlAttribute
{
    QByteArray lead; // the blanks before the name, as read
    QByteArray name;
    QByteArray equals; // "=" with any blanks around it, as read
    char quote = '"';
    QByteArray raw; // the value as written, entities not yet read
    QString value() const;
    void setValue(const QString& value);
};

struct XmlNode
{
    enum class Type { Element, Text, Other };
    Type type = Type::Text;
    // Text and Other (comments, processing instructions, CDATA, doctype): the bytes as read.
    QByteArray raw;
    // Elements.
    QByteArray name;
    std::vector<XmlAttribute> attributes;
    QByteArray tagTail; // the blanks before ">" or "/>"
    bool selfClosing = false;
    std::vector<XmlNode> children;
    QByteArray endTag;   // "</name>" as read (blanks kept)
    QByteArray startTag; // the start tag as read; written again while startTouched is false
    bool startTouched = false;

    static XmlNode element(const QByteArray& name);
    static XmlNode text(const QString& text);

    bool isElement() const { return type == Type::Element; }
    bool isBlank() const; // a text node of blanks only
    const XmlAttribute* attribute(const QByteArray& name) const;
    bool hasAttribute(const QByteArray& name) const { return attribute(name) != nullptr; }
    QString attributeValue(const QByteArray& name) const;
    // Sets (or adds, at the end) the attribute; an empty value removes it when removeIfEmpty.
    void setAttribute(const QByteArray& name, const QString& value, bool removeIfEmpty = false);
    void removeAttribute(const QByteArray& name);
    // The element's character data (texts and CDATA, entities read).
    QString textContent() const;
    // Replaces the element's content by one text node.
    void setTextContent(const QString& text);
    // Indices into children of the element children only.
    std::vector<int> elementIndices() const;
};

class TemplateXml
{
public:
    // Reads the bytes; false with the reason and the line in *error when they are not
    // well-formed XML with one root element.
    bool parse(const QByteArray& bytes, QString* error);
    QByteArray serialize() const;

    XmlNode* root();
    const XmlNode* root() const;

private:
    std::vector<XmlNode> top_; // prolog, comments and blanks around the root, and the root
};

// "&", "<", ">" and the quote read back as characters.
QString xmlUnescape(const QByteArray& raw);
QByteArray xmlEscapeText(const QString& text);
QByteArray xmlEscapeAttribute(const QString& value, char quote);

} // namespace designer
