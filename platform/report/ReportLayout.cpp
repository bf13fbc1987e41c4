/*
 * Turns a template and its data into finished pages of positioned items. prepare sorts the bands
 * into sections and parses their texts; run then opens a page, walks the rows of each section
 * through runSection, places the summaries and closes the last page. Each band goes through place,
 * which turns the page when needed, counts the row into the running sums and emits the items into
 * the page body. Page headers and footers only get their space reserved in openPage and are
 * emitted in closePage, because their sums depend on the rows that landed on the page. Texts with
 * the page count are completed last, when the number of pages is known.
 */
#include "platform/report/ReportLayout.h"

#include "db/Decimal.h"
#include "db/IntCount.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFormat.h"

#include <QHash>
#include <QSet>

#include <map>
#include <optional>
#include <tuple>

namespace {

using Kind = ReportBand::Kind;

// Rows of a dataset that one band repeats over: all of a master, or a master row's details.
struct View
{
    QString name;
    const ReportDataset* ds = nullptr;
    std::shared_ptr<ReportDataset> owned; // a detail filled by the program's callback
    QVector<int> rows;
};

// A detail band and the sub-detail bands that repeat under each of its rows, as indexes into the
// template's bands.
struct Detail
{
    int band = -1;
    QVector<int> subs;
};

// One master band with everything that repeats with it, built by prepare from the order of the
// bands in the template. All members are indexes into the template's bands.
struct Section
{
    int master = -1;
    QVector<int> groupHeaders; // outermost first
    QVector<int> groupFooters; // innermost first
    QVector<Detail> details;
    QVector<int> footers;
};

// What a sum adds up.
struct Scope
{
    enum class Kind { Rows, Page, Report, Whole } kind = Kind::Whole;
    const Section* section = nullptr;
    int level = 0;   // 0: master rows, 1: detail rows, 2: sub-detail rows
    int detail = -1; // levels 1 and 2: the detail of the section
    const View* view = nullptr;
    // The range is half open: from 2 to 4 covers positions 2 and 3. Positions index view->rows,
    // whose entries are in turn the row numbers of the dataset.
    int from = 0, to = 0; // positions in view->rows
};

// The text by which master and detail keys and group values are compared. Numbers go through
// double, so an integer 7 and a double 7.0 both give "7" and match although their types differ.
// Null gives the empty string and so equals an empty text.
QString keyText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

QString accKey(const QString& dataset, const QString& field)
{
    // The separator character keeps the two names apart: without it, AB with C and A with BC would
    // share one sum.
    return dataset.toUpper() + QChar(0x1F) + field.toUpper();
}

struct PendingItem
{
    ReportItem item;
    QStringList parts; // split at [PAGES], joined with the page count at the end
};

} // namespace

struct ReportLayout::Impl
{
    // Both are held by reference, as are the datasets the views point to, so template and data
    // must outlive the layout.
    const ReportTemplate& t;
    const ReportData& data;
    QDate today;

    QVector<QVector<QVector<ReportRef>>> refs; // per band, per object
    QVector<int> titles, pageHeaders, columnHeaders, pageFooters, summaries;
    QVector<int> shownHeaders, shownFooters; // of the page being filled: those that fit it
    QVector<Section> sections;
    QSet<QString> accumulated; // DS.FIELD keys summed per page and report
    // A master band without a dataset repeats over this single row without fields, so it prints
    // exactly once.
    ReportDataset oneRow{QStringList()};

    // Keyed by band, parent dataset and parent row. The views live as long as the layout, so a
    // callback is run once per parent row even when sums ask for the rows before they are printed,
    // and the address of a filled dataset stays unique as a key.
    std::map<std::tuple<int, const void*, int>, std::shared_ptr<View>> detailViews;
    QHash<QString, QHash<QString, QVector<int>>> keyIndex; // detail name -> key -> rows

    // The page being filled.
    ReportPages pages;
    struct WaitingForCount
    {
        int page;
        int item;
        QStringList parts;
    };
    QVector<WaitingForCount> pendingPages; // texts holding [PAGES]
    QVector<PendingItem> head, body;
    // headTop is where closePage draws the headers, y the next free height below what is placed,
    // and bottom the limit for rows, just above the footers.
    qreal headTop = 0, y = 0, bottom = 0;
    // True until a band is placed on the page; titles do not count. It stops a band that is too
    // tall, or one that asks for a new page, from leaving an empty page behind it.
    bool fresh = true;
    // The places of a band with columns being filled: the band, the column and the top of the
    // current place, and the top of the places on this page (down order goes back up to it).
    struct ColumnRun
    {
        int band = -1;
        int column = 0;
        qreal at = 0;
        qreal top = 0;
    } run;
    // Summed exactly; a sum is handed to its format as a double.
    QHash<QString, db::Decimal> pageSums, reportSums;
    // The dataset pointers are not owned. They stay valid because filled details are kept in
    // detailViews and the others belong to data or are oneRow.
    QHash<QString, QPair<const ReportDataset*, int>> current; // dataset -> its current row

    Impl(const ReportTemplate& report, const ReportData& d, const QDate& day)
        : t(report), data(d), today(day)
    {
        oneRow.appendRow({});
    }

    void prepare();
    View masterView(const Section& s);
    const View& detailView(int band, const View& parent, int row);
    // The exact sum, printed by the one formatter.
    db::Decimal sum(const Scope& scope, const QString& ds, const QString& field);
    // Null when the dataset is neither the view's nor below it.
    std::optional<db::Decimal> sumRows(const Section& s, int level, int detail, const View& v,
                                       int from, int to, const QString& ds, const QString& field);
    QVariant variable(const QString& name) const;
    QStringList evaluate(const QVector<ReportRef>& refs, const QString& format, const Scope& scope);
    void emitBand(int band, QPointF origin, const Scope& scope, QVector<PendingItem>& out);
    void emitBand(int band, qreal top, const Scope& scope, QVector<PendingItem>& out)
    {
        emitBand(band, QPointF(t.margins.left(), top), scope, out);
    }
    void openPage();
    void closePage();
    // Places the band, on a new page when it does not fit; the row given counts in the sums
    // of the page it lands on.
    void place(int band, const Scope& scope, const View* counted = nullptr, int position = -1);
    // The top left corner of the next place of a band with columns, on a new page when the
    // page's places are used up. Another band placed in between ends the run: the band's next
    // row starts a new line at the left, below everything printed.
    QPointF nextPlace(int band);
    void setCurrent(const View& v, int position);
    void count(const View& v, int position);
    void runSection(const Section& s);
};

ReportLayout::ReportLayout(const ReportTemplate& report, const ReportData& data, const QDate& today)
    : d(std::make_unique<Impl>(report, data, today))
{
}

ReportLayout::~ReportLayout() = default;

// Attaches bands by their order: group headers wait in pendingGroups for the next master band,
// while details, sub-details and footers join the section opened last. A detail before the first
// master, or a sub-detail before the first detail of its section, is left out. It must run before
// openPage, which reads the lists filled here.
void ReportLayout::Impl::prepare()
{
    QVector<int> pendingGroups;
    for (int b = 0; b < t.bands.size(); ++b) {
        const ReportBand& band = t.bands[b];
        QVector<QVector<ReportRef>> objectRefs;
        for (const ReportObject& o : band.objects) {
            objectRefs.append(parseReportText(o.text));
            // These are the bands printed with the page or report scope, whose sums are read from
            // the running totals. Only the fields they name are accumulated while rows are placed;
            // the other bands sum straight from the datasets.
            if (band.kind == Kind::Summary || band.kind == Kind::PageHeader ||
                band.kind == Kind::ColumnHeader || band.kind == Kind::PageFooter)
                for (const ReportRef& r : objectRefs.last())
                    if (r.kind == ReportRef::Kind::Sum)
                        accumulated.insert(accKey(r.dataset, r.field));
        }
        // Added for each band, even one without objects, so that refs keeps the same indexes as
        // the template's bands and their objects.
        refs.append(objectRefs);
        Section* last = sections.isEmpty() ? nullptr : &sections.last();
        switch (band.kind) {
        case Kind::Title:
            titles << b;
            break;
        case Kind::PageHeader:
            pageHeaders << b;
            break;
        case Kind::ColumnHeader:
            columnHeaders << b;
            break;
        case Kind::PageFooter:
            pageFooters << b;
            break;
        case Kind::Summary:
            summaries << b;
            break;
        case Kind::GroupHeader:
            pendingGroups << b;
            break;
        case Kind::MasterData:
            sections.append(Section());
            sections.last().master = b;
            sections.last().groupHeaders = pendingGroups;
            pendingGroups.clear();
            break;
        case Kind::DetailData:
            if (last)
                last->details.append(Detail{b, {}});
            break;
        case Kind::SubDetail:
            if (last && !last->details.isEmpty())
                last->details.last().subs << b;
            break;
        case Kind::GroupFooter:
            if (last)
                last->groupFooters << b;
            break;
        case Kind::MasterFooter:
            if (last)
                last->footers << b;
            break;
        }
    }
}

// An unknown dataset name leaves ds null and the view without rows. Callers may use ds unchecked
// only once they know there is a row.
View ReportLayout::Impl::masterView(const Section& s)
{
    View v;
    v.name = t.bands[s.master].dataset;
    v.ds = v.name.isEmpty() ? &oneRow : data.dataset(v.name);
    if (v.ds)
        for (int r = 0; r < v.ds->rowCount(); ++r)
            v.rows << r;
    return v;
}

// Gives the rows that belong to one parent row, from the program's callback, from the key link,
// or, without a link, all rows of the dataset under each parent row. The reference returned stays
// valid while further views are added, because the map holds shared pointers and does not move its
// views.
const View& ReportLayout::Impl::detailView(int band, const View& parent, int row)
{
    auto key = std::make_tuple(band, static_cast<const void*>(parent.ds), row);
    auto it = detailViews.find(key);
    if (it != detailViews.end())
        return *it->second;
    auto v = std::make_shared<View>();
    v->name = t.bands[band].dataset;
    const ReportData::DetailLink* link = data.detailLink(v->name);
    if (link && link->fill) {
        v->owned = std::make_shared<ReportDataset>(link->fill(ReportMasterRow{*parent.ds, row}));
        v->ds = v->owned.get();
        for (int r = 0; r < v->ds->rowCount(); ++r)
            v->rows << r;
    } else if ((v->ds = data.dataset(v->name))) {
        if (link) {
            // Built on the first request and reused for each later master row, so the detail
            // dataset is scanned once instead of once per master row.
            QHash<QString, QVector<int>>& index = keyIndex[v->name.toUpper()];
            if (index.isEmpty()) {
                const int f = v->ds->fieldIndex(link->detailField);
                for (int r = 0; r < v->ds->rowCount(); ++r)
                    index[keyText(v->ds->value(r, f))] << r;
            }
            // A master key that no detail row has gives an empty list, and the detail band is then
            // not printed for that row.
            v->rows = index.value(keyText(parent.ds->value(row, link->masterField)));
        } else {
            for (int r = 0; r < v->ds->rowCount(); ++r)
                v->rows << r;
        }
    }
    return *detailViews.emplace(key, v).first->second;
}

// Adds up the field over the given rows when the view is the dataset asked for, and otherwise goes
// down one level and adds up the child views of each row. For two orders whose lines total 30 and
// 12, a sum of the lines over both orders gives 42.
std::optional<db::Decimal> ReportLayout::Impl::sumRows(const Section& s, int level, int detail,
                                                       const View& v, int from, int to,
                                                       const QString& ds, const QString& field)
{
    db::Decimal total;
    if (v.ds && v.name.compare(ds, Qt::CaseInsensitive) == 0) {
        const int f = v.ds->fieldIndex(field);
        for (int p = from; p < to; ++p)
            total += db::Decimal::fromVariant(v.ds->value(v.rows[p], f));
        // An empty range gives zero, not null, so that sum does not take the total of the whole
        // dataset for a group or master row without details.
        return total;
    }
    if (level == 0) {
        for (int dIndex = 0; dIndex < s.details.size(); ++dIndex) {
            const Detail& dt = s.details[dIndex];
            // The detail itself or one of its sub-details may hold the dataset; the call for level
            // 1 below then finds out which. The first detail that matches supplies the sum.
            bool below = t.bands[dt.band].dataset.compare(ds, Qt::CaseInsensitive) == 0;
            for (int sub : dt.subs)
                below = below || t.bands[sub].dataset.compare(ds, Qt::CaseInsensitive) == 0;
            if (!below)
                continue;
            for (int p = from; p < to; ++p) {
                const View& child = detailView(dt.band, v, v.rows[p]);
                total +=
                    sumRows(s, 1, dIndex, child, 0, counts::asInt(child.rows.size()), ds, field)
                        .value_or(db::Decimal());
            }
            return total;
        }
    } else if (level == 1) {
        for (int sub : s.details[detail].subs) {
            if (t.bands[sub].dataset.compare(ds, Qt::CaseInsensitive) != 0)
                continue;
            for (int p = from; p < to; ++p) {
                const View& child = detailView(sub, v, v.rows[p]);
                total +=
                    sumRows(s, 2, detail, child, 0, counts::asInt(child.rows.size()), ds, field)
                        .value_or(db::Decimal());
            }
            return total;
        }
    }
    return std::nullopt;
}

// Page and report scopes read the totals that count has built up; a field without counted rows
// gives zero. The row scope computes its sum from the views, so a header can print the total of
// rows that are not placed yet.
db::Decimal ReportLayout::Impl::sum(const Scope& scope, const QString& ds, const QString& field)
{
    switch (scope.kind) {
    case Scope::Kind::Page:
        return pageSums.value(accKey(ds, field));
    case Scope::Kind::Report:
        return reportSums.value(accKey(ds, field));
    case Scope::Kind::Rows: {
        const std::optional<db::Decimal> inScope =
            sumRows(*scope.section, scope.level, scope.detail, *scope.view, scope.from, scope.to,
                    ds, field);
        if (inScope)
            return *inScope;
        break; // a dataset outside the band's rows sums as a whole
    }
    case Scope::Kind::Whole:
        break;
    }
    db::Decimal total;
    if (const ReportDataset* whole = data.dataset(ds)) {
        const int f = whole->fieldIndex(field);
        for (int r = 0; r < whole->rowCount(); ++r)
            total += db::Decimal::fromVariant(whole->value(r, f));
    }
    return total;
}

QVariant ReportLayout::Impl::variable(const QString& name) const
{
    if (data.hasVariable(name))
        return data.variable(name);
    if (const ReportVariable* v = t.variable(name))
        return v->defaultValue;
    // A null value, which formatReportValue prints as nothing.
    return QVariant();
}

// Builds the text of one object, cut at each [PAGES]. On page 2, "Sayfa [PAGE]/[PAGES]" gives the
// parts "Sayfa 2/" and an empty one, which run joins with a count of 5 to "Sayfa 2/5". A single
// part means that the text is complete.
QStringList ReportLayout::Impl::evaluate(const QVector<ReportRef>& refs, const QString& format,
                                         const Scope& scope)
{
    QStringList parts;
    QString text;
    for (const ReportRef& r : refs) {
        switch (r.kind) {
        case ReportRef::Kind::Literal:
            text += r.text;
            break;
        case ReportRef::Kind::Variable:
            text += formatReportValue(variable(r.text), format);
            break;
        case ReportRef::Kind::Field: {
            // A field takes the row that setCurrent recorded last for its dataset. Before any row
            // of that dataset has been reached, it prints nothing.
            const auto it = current.constFind(r.dataset.toUpper());
            if (it != current.constEnd())
                text += formatReportValue(it->first->value(it->second, r.field), format);
            break;
        }
        case ReportRef::Kind::Sum:
            text += formatReportValue(sum(scope, r.dataset, r.field).toVariant(), format);
            break;
        case ReportRef::Kind::Page:
            // The page being filled is appended only when it is closed, so its number is one more
            // than the finished pages.
            text += QString::number(pages.size() + 1);
            break;
        case ReportRef::Kind::Pages:
            parts << text;
            text.clear();
            break;
        case ReportRef::Kind::Date:
            // A number format with other text in it, such as "#,##0.00 TL", would be taken by
            // formatReportValue for a date pattern. The empty format gives the usual dd.MM.yyyy.
            text += formatReportValue(today, format.contains(QLatin1Char('#')) ||
                                                     format.startsWith(QLatin1Char('0'))
                                                 ? QString()
                                                 : format);
            break;
        }
    }
    parts << text;
    return parts;
}

// Turns the objects of a band into items at the given origin; object rectangles are relative to
// their band. Nothing is checked for room here, and y is not moved: the callers do both.
void ReportLayout::Impl::emitBand(int bandIndex, QPointF origin, const Scope& scope,
                                  QVector<PendingItem>& out)
{
    const ReportBand& band = t.bands[bandIndex];
    for (int o = 0; o < band.objects.size(); ++o) {
        const ReportObject& obj = band.objects[o];
        PendingItem p;
        ReportItem& item = p.item;
        item.rect = obj.rect.translated(origin);
        item.font = obj.font;
        item.align = obj.align;
        item.frame = obj.frame;
        item.lineWidth = obj.lineWidth;
        item.band = band.kind;
        item.name = obj.name;
        switch (obj.kind) {
        case ReportObject::Kind::Text:
        case ReportObject::Kind::Barcode:
            item.kind = obj.kind == ReportObject::Kind::Text ? ReportItem::Kind::Text
                                                             : ReportItem::Kind::Barcode;
            if (!obj.name.isEmpty() && data.hasObjectText(obj.name))
                p.parts = QStringList{data.objectText(obj.name)};
            else
                p.parts = evaluate(refs[bandIndex][o], obj.format, scope);
            if (p.parts.size() == 1) {
                item.text = p.parts.first();
                // Empty parts mark an item as finished. closePage queues only items that still
                // have parts for the page count.
                p.parts.clear();
            }
            if (item.kind == ReportItem::Kind::Barcode)
                item.bars = encodeBarcode(obj.barcodeType, item.text,
                                          QSizeF(obj.rect.width(), obj.rect.height() * 0.8));
            break;
        case ReportObject::Kind::Line:
            item.kind = ReportItem::Kind::Line;
            break;
        case ReportObject::Kind::Rectangle:
            item.kind = ReportItem::Kind::Rectangle;
            break;
        case ReportObject::Kind::Picture:
            item.kind = ReportItem::Kind::Picture;
            item.image = data.picture(obj.name);
            break;
        case ReportObject::Kind::Chart:
            item.kind = ReportItem::Kind::Chart;
            item.series = data.chartSeries(obj.name);
            break;
        }
        out.append(p);
    }
}

// Starts an empty page and settles how much of it the rows may use. Titles are emitted at once and
// only on the first page; headers and footers are merely measured. With the page bottom at 1000
// and footers of 30 and 20, rows may reach down to 950.
void ReportLayout::Impl::openPage()
{
    head.clear();
    body.clear();
    pageSums.clear();
    y = t.margins.top();
    // No page has been closed yet, so this is the first one.
    if (pages.isEmpty()) {
        const Scope whole;
        for (int b : titles) {
            emitBand(b, y, whole, body);
            y += t.bands[b].height;
        }
    }
    headTop = y;
    // Only the headers and footers the page has room for are printed: the ones beyond would
    // fall off the sheet, and repeating them on every page would make the work grow with the
    // square of the template's size.
    const qreal pageBottom = t.pageSize.height() - t.margins.bottom();
    shownHeaders.clear();
    for (const QVector<int>* kind : {&pageHeaders, &columnHeaders}) {
        for (int b : *kind) {
            // The small tolerance keeps rounding in the added heights from rejecting a band that
            // fits exactly.
            if (y + t.bands[b].height > pageBottom + 1e-6)
                break;
            shownHeaders << b;
            y += t.bands[b].height;
        }
    }
    shownFooters.clear();
    qreal footer = 0;
    for (int b : pageFooters) {
        if (y + footer + t.bands[b].height > pageBottom + 1e-6)
            break;
        shownFooters << b;
        footer += t.bands[b].height;
    }
    bottom = pageBottom - footer;
    fresh = true;
}

// Emits the headers and footers with the finished page sums, joins them with the body and appends
// the page. It does not reset the page state, so openPage must follow before anything else is
// placed.
void ReportLayout::Impl::closePage()
{
    Scope page;
    page.kind = Scope::Kind::Page;
    QVector<PendingItem> top;
    qreal at = headTop;
    for (int b : shownHeaders) {
        emitBand(b, at, page, top);
        at += t.bands[b].height;
    }
    QVector<PendingItem> foot;
    at = bottom;
    for (int b : shownFooters) {
        emitBand(b, at, page, foot);
        at += t.bands[b].height;
    }
    ReportPage out;
    out.size = t.pageSize;
    const int index = counts::asInt(pages.size());
    // The title was laid out first and stays above the page header; the rows follow it.
    int titleItems = 0;
    // Titles are emitted first on the first page, so they form the front part of body and counting
    // up to the first other item finds them all.
    while (titleItems < body.size() && body[titleItems].item.band == Kind::Title)
        ++titleItems;
    QVector<const PendingItem*> order;
    for (int i = 0; i < titleItems; ++i)
        order << &body[i];
    for (const PendingItem& p : top)
        order << &p;
    for (int i = titleItems; i < body.size(); ++i)
        order << &body[i];
    for (const PendingItem& p : foot)
        order << &p;
    for (const PendingItem* p : order) {
        // The index is taken before the item is appended, so it is the place the item is about to
        // get.
        if (!p->parts.isEmpty())
            pendingPages.append({index, int(out.items.size()), p->parts});
        out.items.append(p->item);
    }
    pages.append(out);
}

void ReportLayout::Impl::place(int band, const Scope& scope, const View* counted, int position)
{
    const qreal h = t.bands[band].height;
    QPointF origin(t.margins.left(), y);
    if (t.bands[band].columns > 1) {
        origin = nextPlace(band);
    } else {
        run.band = -1;
        // A band too tall for any page is still placed on a fresh one and runs over its bottom;
        // another page would give it no more room.
        if ((y + h > bottom + 1e-6 || t.bands[band].newPage) && !fresh) {
            closePage();
            openPage();
        }
        // Opening a page has moved y back to the top, so the height is read again.
        origin.setY(y);
        y += h;
    }
    // Counted after a possible page turn: counted earlier, the row would go into the footer sum of
    // the page it no longer fitted on.
    if (counted)
        count(*counted, position);
    emitBand(band, origin, scope, body);
    fresh = false;
}

// Continues the run of the same band or starts a new one at y. With 3 columns, places 20 high, the
// top at 100 and the bottom at 150, across order puts the first three rows at 100 and the fourth
// at 120 on the left. Down order puts rows at 100 and 120, then starts the second column at 100,
// since 140 + 20 is past the bottom.
QPointF ReportLayout::Impl::nextPlace(int band)
{
    const ReportBand& b = t.bands[band];
    const qreal h = b.height;
    auto fits = [&](qreal top) { return top + h <= bottom + 1e-6; };
    if (run.band == band) {
        bool pageDone = b.newPage;
        if (b.columnOrder == ReportBand::ColumnOrder::Across) {
            if (++run.column == b.columns) {
                run.column = 0;
                run.at += h;
                pageDone = pageDone || !fits(run.at);
            }
        } else {
            run.at += h;
            if (!fits(run.at)) {
                // A column is full: the next one starts at the top of the places; a place
                // taller than the page still gets a column of its own.
                run.at = run.top;
                pageDone = pageDone || ++run.column == b.columns;
            }
        }
        // No test of fresh is needed here: a continuing run has already placed a row on this page.
        if (pageDone) {
            closePage();
            openPage();
            run.column = 0;
            run.at = run.top = y;
        }
    } else {
        if ((!fits(y) || b.newPage) && !fresh) {
            closePage();
            openPage();
        }
        run.band = band;
        run.column = 0;
        run.at = run.top = y;
    }
    // The lowest edge reached so far. In down order a later column starts higher up again, and the
    // next band must still go below the longest column.
    y = qMax(y, run.at + h);
    return QPointF(t.margins.left() + run.column * (b.columnWidth + b.columnGap), run.at);
}

// Must be called before the row is placed, since evaluate reads fields from here. The upper-case
// key matches the one used there.
void ReportLayout::Impl::setCurrent(const View& v, int position)
{
    current[v.name.toUpper()] = qMakePair(v.ds, v.rows[position]);
}

// Adds a placed row to the page and report totals. The sums follow what is printed: a detail
// without a link, repeated under three master rows, is counted three times.
void ReportLayout::Impl::count(const View& v, int position)
{
    const int row = v.rows[position];
    for (int f = 0; f < v.ds->fields().size(); ++f) {
        const QString key = accKey(v.name, v.ds->fields()[f]);
        if (accumulated.contains(key)) {
            const db::Decimal value = db::Decimal::fromVariant(v.ds->value(row, f));
            pageSums[key] += value;
            reportSums[key] += value;
        }
    }
}

// Prints one section: for each master row the group headers that start there, the row, its details
// and sub-details, then the group footers that end there. The group limits are worked out first,
// because a header already prints sums over its whole group. Groups are runs of equal neighbours,
// so values A, B, A make three groups and the rows have to come sorted by the group fields.
void ReportLayout::Impl::runSection(const Section& s)
{
    const View master = masterView(s);
    const int n = counts::asInt(master.rows.size());
    // Where each group level starts and ends: a change of its field or of an outer one.
    const int levels = counts::asInt(s.groupHeaders.size());
    // For the values A, A, B, B the starts are true, false, true, false and the ends 2, 2, 4, 4.
    QVector<QVector<int>> groupEnd(levels, QVector<int>(n, n));
    QVector<QVector<bool>> starts(levels, QVector<bool>(n, false));
    for (int g = 0; g < levels; ++g) {
        int f = master.ds ? master.ds->fieldIndex(t.bands[s.groupHeaders[g]].field) : -1;
        for (int p = 0; p < n; ++p) {
            // An inner group also starts anew when the outer one changes, even if its own value
            // stays the same.
            bool changed = p == 0 || (g > 0 && starts[g - 1][p]);
            if (!changed)
                changed = keyText(master.ds->value(master.rows[p], f)) !=
                          keyText(master.ds->value(master.rows[p - 1], f));
            starts[g][p] = changed;
        }
        int end = n;
        for (int p = n - 1; p >= 0; --p) {
            groupEnd[g][p] = end;
            if (starts[g][p])
                end = p;
        }
    }
    for (int p = 0; p < n; ++p) {
        // Set before the headers, so a group header prints the fields of the first row of its
        // group.
        setCurrent(master, p);
        for (int g = 0; g < levels; ++g) {
            if (!starts[g][p])
                continue;
            Scope group{Scope::Kind::Rows, &s, 0, -1, &master, p, groupEnd[g][p]};
            place(s.groupHeaders[g], group);
        }
        // The scope is this single master row, so a sum of a detail field in the master band
        // covers just the details of this row.
        place(s.master, Scope{Scope::Kind::Rows, &s, 0, -1, &master, p, p + 1}, &master, p);
        for (int di = 0; di < s.details.size(); ++di) {
            const Detail& dt = s.details[di];
            const View& detail = detailView(dt.band, master, master.rows[p]);
            for (int q = 0; q < detail.rows.size(); ++q) {
                setCurrent(detail, q);
                place(dt.band, Scope{Scope::Kind::Rows, &s, 1, di, &detail, q, q + 1}, &detail, q);
                for (int sub : dt.subs) {
                    const View& subView = detailView(sub, detail, detail.rows[q]);
                    for (int r = 0; r < subView.rows.size(); ++r) {
                        setCurrent(subView, r);
                        place(sub, Scope{Scope::Kind::Rows, &s, 2, di, &subView, r, r + 1},
                              &subView, r);
                    }
                }
            }
        }
        // Group footers close innermost first; the first footer belongs to the last header.
        for (int i = 0; i < s.groupFooters.size() && i < levels; ++i) {
            // With two levels, footer 0 closes level 1 and footer 1 closes level 0. Footers beyond
            // the number of headers are not printed.
            const int g = levels - 1 - i;
            int start = p;
            // Goes back to the first row of the group. This ends at 0 at the latest, since row 0
            // starts a group on each level.
            while (start > 0 && !starts[g][start])
                --start;
            // The group goes on after this row, so its footer is not due yet.
            if (groupEnd[g][start] != p + 1)
                continue;
            place(s.groupFooters[i], Scope{Scope::Kind::Rows, &s, 0, -1, &master, start, p + 1});
        }
    }
    // Printed once after the rows, and also when the master has none; its range is then empty.
    for (int b : s.footers)
        place(b, Scope{Scope::Kind::Rows, &s, 0, -1, &master, 0, n});
}

// Drives the whole layout. What prepare and the pages build up in Impl is not reset, so one
// ReportLayout serves one call.
ReportPages ReportLayout::run()
{
    Impl& m = *d;
    m.prepare();
    m.openPage();
    for (const Section& s : m.sections)
        m.runSection(s);
    // The summaries come after all sections, when the report totals hold each placed row.
    Scope report;
    report.kind = Scope::Kind::Report;
    for (int b : m.summaries)
        m.place(b, report);
    // Closed unconditionally, so a report without any rows still gives one page.
    m.closePage();
    const QString count = QString::number(m.pages.size());
    // Joining puts the count at each place where [PAGES] stood, also when a text holds it more
    // than once.
    for (const auto& pending : m.pendingPages)
        m.pages[pending.page].items[pending.item].text = pending.parts.join(count);
    return m.pages;
}
