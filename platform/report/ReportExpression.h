#pragma once
// The closed expression language of report texts: literal text with bracketed references to a
// variable ([Firma Adı]), a field ([Kalemler."TUTAR"]), a sum ([SUM(Kalemler."TUTAR")]), the
// page number ([PAGE]), the page count ([PAGES]) and today's date ([DATE]). Nothing else is
// evaluated; a bracket that is none of these names a variable.
#include <QString>
#include <QVector>

struct ReportRef
{
    enum class Kind { Literal, Variable, Field, Sum, Page, Pages, Date };
    Kind kind = Kind::Literal;
    QString text;    // literal text or the variable's name
    QString dataset; // fields and sums
    QString field;
};

QVector<ReportRef> parseReportText(const QString& text);
