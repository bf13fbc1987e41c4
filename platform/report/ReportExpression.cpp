/*
 * Cuts a report text into an ordered list of references that the layout evaluates one after the
 * other. parseReportText scans for brackets and collects the text between them as literals;
 * reference decides what the inside of a bracket means, with splitField taking dataset and field
 * names apart. No input is an error: whatever fits no form stays literal text or becomes a
 * variable name.
 */
#include "platform/report/ReportExpression.h"

namespace {

// DATASET."FIELD" into its two names; false when the text is not of that form.
bool splitField(const QString& text, QString* dataset, QString* field)
{
    // For Kalemler."TUTAR" the mark is found at 8 in 16 characters, so the field is the 16 - 8 - 3
    // = 5 characters from 10 on.
    const qsizetype quote = text.indexOf(QLatin1String(".\""));
    if (quote <= 0 || !text.endsWith(QLatin1Char('"')) || text.size() < quote + 3)
        return false;
    *dataset = text.left(quote).trimmed();
    *field = text.mid(quote + 2, text.size() - quote - 3);
    return !dataset->isEmpty() && !field->isEmpty();
}

ReportRef reference(const QString& inner)
{
    ReportRef ref;
    const QString t = inner.trimmed();
    if (t.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0) {
        ref.kind = ReportRef::Kind::Page;
    } else if (t.compare(QLatin1String("PAGES"), Qt::CaseInsensitive) == 0) {
        ref.kind = ReportRef::Kind::Pages;
    } else if (t.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0) {
        ref.kind = ReportRef::Kind::Date;
    } else if (t.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) &&
               t.endsWith(QLatin1Char(')')) &&
               splitField(t.mid(4, t.size() - 5).trimmed(), &ref.dataset, &ref.field)) {
        ref.kind = ReportRef::Kind::Sum;
    } else if (splitField(t, &ref.dataset, &ref.field)) {
        ref.kind = ReportRef::Kind::Field;
    } else {
        ref.kind = ReportRef::Kind::Variable;
        // The name is kept untrimmed, so spaces inside the brackets belong to the variable's name.
        ref.text = inner;
    }
    return ref;
}

} // namespace

QVector<ReportRef> parseReportText(const QString& text)
{
    QVector<ReportRef> refs;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[')) {
            // The closing bracket outside double quotes ends the reference.
            bool quoted = false;
            int end = -1;
            for (int j = i + 1; j < text.size(); ++j) {
                if (text.at(j) == QLatin1Char('"'))
                    quoted = !quoted;
                else if (text.at(j) == QLatin1Char(']') && !quoted) {
                    end = j;
                    break;
                }
            }
            // An unclosed bracket and an empty [] both fail this test; the [ is then kept as
            // literal text.
            if (end > i + 1) {
                if (!literal.isEmpty()) {
                    refs.append({ReportRef::Kind::Literal, literal, {}, {}});
                    literal.clear();
                }
                refs.append(reference(text.mid(i + 1, end - i - 1)));
                i = end + 1;
                continue;
            }
        }
        literal.append(c);
        ++i;
    }
    if (!literal.isEmpty())
        refs.append({ReportRef::Kind::Literal, literal, {}, {}});
    return refs;
}
