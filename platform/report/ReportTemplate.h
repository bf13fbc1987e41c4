#pragma once
// A report template as read from its XML form: the page, the declared variables with their
// defaults, and the bands in the order they were written, each with its objects. A template
// is data: texts hold only the closed set of bracketed references the layout understands.
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>

struct ReportFont
{
    QString family = QStringLiteral("DejaVu Sans");
    qreal points = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // "DejaVu Sans 12 bold italic": the family, the size in points, then the styles.
    static ReportFont parse(const QString& text);
    bool operator==(const ReportFont& o) const
    {
        return family == o.family && points == o.points && bold == o.bold && italic == o.italic &&
               underline == o.underline;
    }
};

enum ReportFrameSide {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15
};

struct ReportObject
{
    enum class Kind { Text, Line, Rectangle, Picture, Barcode, Chart };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;    // millimetres from the band's top left corner
    QString text;   // texts and barcodes: the text with its [references]
    QString format; // "#,##0.00", "0.000", "dd.MM.yyyy"
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    ReportFont font;
    int frame = FrameNone;
    qreal lineWidth = 0.2; // millimetres, for frames, lines and rectangles
    QString barcodeType;   // "EAN13" or "CODE128"
};

struct ReportBand
{
    enum class Kind {
        Title,
        PageHeader,
        ColumnHeader,
        GroupHeader,
        GroupFooter,
        MasterData,
        DetailData,
        SubDetail,
        MasterFooter,
        Summary,
        PageFooter
    };
    Kind kind = Kind::MasterData;
    QString dataset; // data bands: the dataset they repeat over
    QString field;   // group headers: the field of the master dataset that forms the groups
    qreal height = 0;
    QVector<ReportObject> objects;
    bool newPage = false; // data bands: each row after the first on a page starts a new page

    // Master data bands may lay their rows out in places side by side (label sheets): columns
    // places across, each columnWidth wide with columnGap between them, filled across a line
    // and then down (Across) or down a column and then on to the next column (Down).
    enum class ColumnOrder { Across, Down };
    int columns = 1;
    qreal columnWidth = 0; // millimetres; set whenever the band has columns
    qreal columnGap = 0;
    ColumnOrder columnOrder = ColumnOrder::Across;
};

struct ReportVariable
{
    enum class Type { Text, Number, Date, Boolean };
    QString name;
    Type type = Type::Text;
    QVariant defaultValue;
};

class ReportTemplate
{
public:
    QSizeF pageSize{210, 297}; // millimetres, as oriented
    QMarginsF margins{10, 10, 10, 10};
    QVector<ReportVariable> variables;
    QVector<ReportBand> bands;

    // The largest template read: far above any real one (a few kilobytes), low enough that a
    // damaged or hostile file cannot take the machine's memory and time.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    // Parses the XML form; on a fault returns false with the reason (and the line) in *error.
    // A form larger than MaxBytes is refused unread.
    bool parse(const QByteArray& xml, QString* error);
    bool load(const QString& path, QString* error);

    const ReportVariable* variable(const QString& name) const;
};

QString bandKindName(ReportBand::Kind kind);

// The refusal of a template larger than ReportTemplate::MaxBytes.
QString reportTemplateTooLargeText(qint64 bytes);
