/*
 * Turns the XML form of a template into its page, variables and bands. load checks the file's size
 * and hands the bytes to parse, which walks the elements with one QXmlStreamReader, leaving
 * objects to readObject and column attributes to readColumns. The reader is shared state: code
 * that consumes an element must leave it on that element's end, or the loop around it stops early.
 * The root's page and margins are read before the bands, as column widths depend on them. The
 * first fault ends the parse, and what was read before it stays in the template.
 */
#include "platform/report/ReportTemplate.h"

#include <QDate>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// One table serves both directions: parse looks up a kind by name, bandKindName a name by kind.
// The names must be lower case because parse lowers the attribute before comparing. A kind without
// an entry here cannot be loaded and has an empty name.
const QVector<QPair<QString, ReportBand::Kind>>& bandKinds()
{
    static const QVector<QPair<QString, ReportBand::Kind>> kinds{
        {QStringLiteral("title"), ReportBand::Kind::Title},
        {QStringLiteral("pageheader"), ReportBand::Kind::PageHeader},
        {QStringLiteral("columnheader"), ReportBand::Kind::ColumnHeader},
        {QStringLiteral("groupheader"), ReportBand::Kind::GroupHeader},
        {QStringLiteral("groupfooter"), ReportBand::Kind::GroupFooter},
        {QStringLiteral("masterdata"), ReportBand::Kind::MasterData},
        {QStringLiteral("detaildata"), ReportBand::Kind::DetailData},
        {QStringLiteral("subdetail"), ReportBand::Kind::SubDetail},
        {QStringLiteral("masterfooter"), ReportBand::Kind::MasterFooter},
        {QStringLiteral("summary"), ReportBand::Kind::Summary},
        {QStringLiteral("pagefooter"), ReportBand::Kind::PageFooter},
    };
    return kinds;
}

// Writes 0 to *out when the text is empty or unreadable, so a default held there is lost. The
// decimal sign is a dot whatever the user's locale.
bool toNumber(const QString& text, qreal* out)
{
    bool ok = false;
    *out = text.trimmed().toDouble(&ok);
    return ok;
}

// The horizontal and vertical parts are kept apart, so the words may come in either order and the
// last one of each part wins. "bottom right" gives AlignBottom | AlignRight; "center" centres
// across only, the vertical middle being the default. Unknown words are ignored.
Qt::Alignment parseAlign(const QString& text)
{
    Qt::Alignment a = Qt::AlignVCenter;
    const QStringList words = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Qt::Alignment h = Qt::AlignLeft;
    for (const QString& w : words) {
        if (w == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (w == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (w == QLatin1String("top"))
            a = Qt::AlignTop;
        else if (w == QLatin1String("bottom"))
            a = Qt::AlignBottom;
    }
    return a | h;
}

// Sides add up as bits, so "left bottom" gives 1 | 8 = 9 and repeating a side changes nothing.
// Unknown words are ignored, and an empty text gives FrameNone.
int parseFrame(const QString& text)
{
    int frame = FrameNone;
    for (const QString& w : text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w == QLatin1String("all"))
            frame |= FrameAll;
        else if (w == QLatin1String("left"))
            frame |= FrameLeft;
        else if (w == QLatin1String("top"))
            frame |= FrameTop;
        else if (w == QLatin1String("right"))
            frame |= FrameRight;
        else if (w == QLatin1String("bottom"))
            frame |= FrameBottom;
    }
    return frame;
}

// Text that does not fit the type raises no error: a number becomes 0, a date an invalid QDate,
// and a boolean is true only for "1" or for "true" in any case. A text default keeps its outer
// spaces.
QVariant typedDefault(ReportVariable::Type type, const QString& text)
{
    switch (type) {
    case ReportVariable::Type::Number:
        return text.trimmed().toDouble();
    case ReportVariable::Type::Date:
        return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    case ReportVariable::Type::Boolean:
        return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               text.trimmed() == QLatin1String("1");
    case ReportVariable::Type::Text:
        break;
    }
    return text;
}

// Reads the attributes and the text of one object element; the reader stands on its start.
bool readObject(QXmlStreamReader& xml, ReportObject* o, QString* error)
{
    static const QVector<QPair<QString, ReportObject::Kind>> kinds{
        {QStringLiteral("text"), ReportObject::Kind::Text},
        {QStringLiteral("line"), ReportObject::Kind::Line},
        {QStringLiteral("rect"), ReportObject::Kind::Rectangle},
        {QStringLiteral("picture"), ReportObject::Kind::Picture},
        {QStringLiteral("barcode"), ReportObject::Kind::Barcode},
        {QStringLiteral("chart"), ReportObject::Kind::Chart},
    };
    // The tag is matched in its exact case, unlike the band kinds, which parse lowers first.
    const QString tag = xml.name().toString();
    bool known = false;
    for (const auto& k : kinds)
        if (k.first == tag) {
            o->kind = k.second;
            known = true;
        }
    if (!known) {
        *error = QStringLiteral("unknown object <%1>").arg(tag);
        return false;
    }
    const QXmlStreamAttributes a = xml.attributes();
    qreal x = 0, y = 0, w = 0, h = 0;
    // All four are required: a missing attribute reads as empty text, which toNumber refuses.
    if (!toNumber(a.value(QLatin1String("x")).toString(), &x) ||
        !toNumber(a.value(QLatin1String("y")).toString(), &y) ||
        !toNumber(a.value(QLatin1String("w")).toString(), &w) ||
        !toNumber(a.value(QLatin1String("h")).toString(), &h)) {
        *error = QStringLiteral("<%1> needs numeric x, y, w and h").arg(tag);
        return false;
    }
    o->rect = QRectF(x, y, w, h);
    o->name = a.value(QLatin1String("name")).toString();
    o->format = a.value(QLatin1String("format")).toString();
    if (a.hasAttribute(QLatin1String("align")))
        o->align = parseAlign(a.value(QLatin1String("align")).toString());
    if (a.hasAttribute(QLatin1String("font")))
        o->font = ReportFont::parse(a.value(QLatin1String("font")).toString());
    // Needs no hasAttribute test, since a missing frame parses to FrameNone, which is also the
    // default.
    o->frame = parseFrame(a.value(QLatin1String("frame")).toString());
    if (a.hasAttribute(QLatin1String("linewidth")))
        toNumber(a.value(QLatin1String("linewidth")).toString(), &o->lineWidth);
    // Stored in upper case, so ean13 passes the check below. Other kinds of object keep the type
    // they were given, unchecked.
    o->barcodeType = a.value(QLatin1String("type")).toString().toUpper();
    if (o->kind == ReportObject::Kind::Barcode && o->barcodeType != QLatin1String("EAN13") &&
        o->barcodeType != QLatin1String("CODE128")) {
        *error = QStringLiteral("barcode type must be EAN13 or CODE128");
        return false;
    }
    // Pictures and charts are named for the program's data; their element text is unused.
    o->text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (o->kind == ReportObject::Kind::Picture || o->kind == ReportObject::Kind::Chart) {
        if (o->name.isEmpty()) {
            *error = QStringLiteral("<%1> needs a name").arg(tag);
            return false;
        }
    }
    return true;
}

// The columns of a master data band. Without a width the places share the printable width.
bool readColumns(const QXmlStreamAttributes& a, qreal printable, ReportBand* band, QString* error)
{
    // Any one of the four attributes makes the band columned, and then columns itself is required:
    // a band with only a columngap fails below. With none of them columns stays 1 and columnWidth
    // 0.
    const bool columned =
        a.hasAttribute(QLatin1String("columns")) || a.hasAttribute(QLatin1String("columnwidth")) ||
        a.hasAttribute(QLatin1String("columngap")) || a.hasAttribute(QLatin1String("columnorder"));
    if (!columned)
        return true;
    if (band->kind != ReportBand::Kind::MasterData) {
        *error = QStringLiteral("only a master data band has columns");
        return false;
    }
    bool ok = false;
    band->columns = a.value(QLatin1String("columns")).toString().trimmed().toInt(&ok);
    if (!ok || band->columns < 1) {
        *error = QStringLiteral("columns is a whole number from 1");
        return false;
    }
    // The gap is read before the width because the shared width is worked out from it.
    if (a.hasAttribute(QLatin1String("columngap")) &&
        (!toNumber(a.value(QLatin1String("columngap")).toString(), &band->columnGap) ||
         band->columnGap < 0)) {
        *error = QStringLiteral("columngap is a number from 0");
        return false;
    }
    if (a.hasAttribute(QLatin1String("columnwidth"))) {
        if (!toNumber(a.value(QLatin1String("columnwidth")).toString(), &band->columnWidth) ||
            band->columnWidth <= 0) {
            *error = QStringLiteral("columnwidth is a number above 0");
            return false;
        }
    } else {
        // With 190 mm printable, 3 columns and a gap of 5, each place is (190 - 5 * 2) / 3 = 60
        // wide.
        band->columnWidth = (printable - band->columnGap * (band->columns - 1)) / band->columns;
    }
    // There is one gap fewer than there are places: 3 * 60 + 2 * 5 = 190, which just fits.
    const qreal across = band->columns * band->columnWidth + (band->columns - 1) * band->columnGap;
    // The 1e-6 absorbs rounding when the places fill the line exactly. The width is tested too
    // because a shared one can turn negative and still add up: 3 columns with a gap of 100 on 190
    // mm give (190 - 200) / 3, below 0, yet across is 190.
    if (across > printable + 1e-6 || band->columnWidth <= 0) {
        *error = QStringLiteral("the columns do not fit between the margins");
        return false;
    }
    const QString order = a.value(QLatin1String("columnorder")).toString().toLower();
    if (order == QLatin1String("down"))
        band->columnOrder = ReportBand::ColumnOrder::Down;
    else if (!order.isEmpty() && order != QLatin1String("across")) {
        *error = QStringLiteral("columnorder is across or down");
        return false;
    }
    return true;
}

} // namespace

// The first number above 0 ends the family name. Style words count only after it, so "Arial Bold
// 10" has the family "Arial Bold" and is not bold, while "Arial 10 bold" is. Other words after the
// size are dropped. Parts that are missing keep their defaults: "12 bold" is the default family at
// 12 points.
ReportFont ReportFont::parse(const QString& text)
{
    ReportFont f;
    QStringList family;
    bool sized = false;
    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool number = false;
        const qreal size = w.toDouble(&number);
        if (number && size > 0) {
            f.points = size;
            sized = true;
        } else if (sized && w.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0) {
            f.bold = true;
        } else if (sized && w.compare(QLatin1String("italic"), Qt::CaseInsensitive) == 0) {
            f.italic = true;
        } else if (sized && w.compare(QLatin1String("underline"), Qt::CaseInsensitive) == 0) {
            f.underline = true;
        } else if (!sized) {
            family << w;
        }
    }
    if (!family.isEmpty())
        f.family = family.join(QLatin1Char(' '));
    return f;
}

// Gives an empty string for a kind that is not in the table.
QString bandKindName(ReportBand::Kind kind)
{
    for (const auto& k : bandKinds())
        if (k.second == kind)
            return k.first;
    return QString();
}

// An exact match anywhere in the list beats one that differs in case, so with Total and TOTAL
// declared in that order, TOTAL finds the second and total the first. The pointer leads into
// variables and is lost when that vector changes or the template is parsed again.
const ReportVariable* ReportTemplate::variable(const QString& name) const
{
    for (const ReportVariable& v : variables)
        if (v.name == name)
            return &v;
    for (const ReportVariable& v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

bool ReportTemplate::load(const QString& path, QString* error)
{
    QFile file(path);
    // A file that cannot be opened leaves the template as it was; one that is too large resets it
    // to the defaults, as parse does.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > MaxBytes) {
        *this = ReportTemplate();
        *error = reportTemplateTooLargeText(file.size());
        return false;
    }
    // Reads one byte beyond the limit, so a file that has grown since the size check trips parse's
    // own check instead of being cut off at the limit and parsed.
    return parse(file.read(MaxBytes + 1), error);
}

QString reportTemplateTooLargeText(qint64 bytes)
{
    return QStringLiteral("Rapor şablonu çok büyük: %1 bayt, en çok %2 bayt olabilir")
        .arg(bytes)
        .arg(ReportTemplate::MaxBytes);
}

bool ReportTemplate::parse(const QByteArray& data, QString* error)
{
    *this = ReportTemplate();
    // Checked here as well as in load, since parse is public and can be given bytes that did not
    // come through load.
    if (data.size() > MaxBytes) {
        *error = reportTemplateTooLargeText(data.size());
        return false;
    }
    QXmlStreamReader xml(data);
    // The line is where the reader stands at the call, so a fault has to be reported before
    // reading on.
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1 (line %2)").arg(why).arg(xml.lineNumber());
        return false;
    };
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
        return fail(xml.hasError() ? xml.errorString() : QStringLiteral("no <report> element"));
    const QXmlStreamAttributes ra = xml.attributes();
    const QString page = ra.value(QLatin1String("page")).toString();
    if (!page.isEmpty()) {
        const QStringList wh = page.split(QLatin1Char('x'));
        qreal w = 0, h = 0;
        // A free size such as 100x50 is tried first. A name like A4 has no lower-case x, stays in
        // one part and falls through to the named sizes. A missing page keeps the default 210 by
        // 297.
        if (wh.size() == 2 && toNumber(wh[0], &w) && toNumber(wh[1], &h))
            pageSize = QSizeF(w, h);
        else if (page.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            pageSize = QSizeF(210, 297);
        else if (page.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
            pageSize = QSizeF(148, 210);
        else if (page.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
            pageSize = QSizeF(297, 420);
        else
            return fail(QStringLiteral("unknown page \"%1\"").arg(page));
    }
    // Swaps the sides whatever they are: A4 becomes 297 by 210, and a free size already written
    // wide becomes tall.
    if (ra.value(QLatin1String("orientation")) == QLatin1String("landscape"))
        pageSize = pageSize.transposed();
    if (ra.hasAttribute(QLatin1String("margins"))) {
        const QStringList m = ra.value(QLatin1String("margins"))
                                  .toString()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        qreal l = 0, t = 0, r = 0, b = 0;
        if (m.size() != 4 || !toNumber(m[0], &l) || !toNumber(m[1], &t) || !toNumber(m[2], &r) ||
            !toNumber(m[3], &b))
            return fail(QStringLiteral("margins are four numbers: left top right bottom"));
        margins = QMarginsF(l, t, r, b);
    }
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("variable")) {
            ReportVariable v;
            v.name = a.value(QLatin1String("name")).toString();
            const QString type = a.value(QLatin1String("type")).toString().toLower();
            if (type == QLatin1String("number"))
                v.type = ReportVariable::Type::Number;
            else if (type == QLatin1String("date"))
                v.type = ReportVariable::Type::Date;
            else if (type == QLatin1String("boolean"))
                v.type = ReportVariable::Type::Boolean;
            else if (!type.isEmpty() && type != QLatin1String("text"))
                return fail(QStringLiteral("unknown variable type \"%1\"").arg(type));
            if (v.name.isEmpty())
                return fail(QStringLiteral("a variable needs a name"));
            v.defaultValue = typedDefault(v.type, a.value(QLatin1String("default")).toString());
            variables.append(v);
            // Moves on to the variable's end. Without this the next readNextStartElement would
            // meet that end, return false and close the loop, and the elements after it would be
            // dropped without an error.
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("band")) {
            ReportBand band;
            const QString kind = a.value(QLatin1String("kind")).toString().toLower();
            bool known = false;
            for (const auto& k : bandKinds())
                if (k.first == kind) {
                    band.kind = k.second;
                    known = true;
                }
            if (!known)
                return fail(QStringLiteral("unknown band kind \"%1\"").arg(kind));
            // A height of 0 is allowed, a missing one is not.
            if (!toNumber(a.value(QLatin1String("height")).toString(), &band.height) ||
                band.height < 0)
                return fail(QStringLiteral("a band needs a height"));
            band.dataset = a.value(QLatin1String("dataset")).toString();
            band.field = a.value(QLatin1String("field")).toString();
            band.newPage = a.value(QLatin1String("newpage")) == QLatin1String("true");
            if (band.kind == ReportBand::Kind::GroupHeader && band.field.isEmpty())
                return fail(QStringLiteral("a group header needs a field"));
            if ((band.kind == ReportBand::Kind::DetailData ||
                 band.kind == ReportBand::Kind::SubDetail) &&
                band.dataset.isEmpty())
                return fail(QStringLiteral("a detail band needs a dataset"));
            QString why;
            // The printable width is what the margins leave, 210 - 10 - 10 = 190 by default, so
            // pageSize must already be turned for landscape here.
            if (!readColumns(a, pageSize.width() - margins.left() - margins.right(), &band, &why))
                return fail(why);
            // Stops at the band's own end, because readObject consumes each object up to its end;
            // the outer loop then goes on with the next element.
            while (xml.readNextStartElement()) {
                ReportObject o;
                QString why;
                if (!readObject(xml, &o, &why))
                    return fail(why);
                band.objects.append(o);
            }
            bands.append(band);
        } else {
            return fail(QStringLiteral("unknown element <%1>").arg(xml.name().toString()));
        }
    }
    // The loops also end when the XML breaks off, which looks the same as a normal close, so this
    // check is what tells a damaged form from a complete one.
    if (xml.hasError())
        return fail(xml.errorString());
    return true;
}
