/*
 * Picks text items out of a laid-out page in stored order, passing over other kinds even where
 * they carry text.
 */
#include "platform/report/ReportPage.h"

QStringList ReportPage::texts() const
{
    QStringList out;
    for (const ReportItem& item : items)
        if (item.kind == ReportItem::Kind::Text)
            out << item.text;
    return out;
}

QStringList ReportPage::texts(ReportBand::Kind band) const
{
    QStringList out;
    for (const ReportItem& item : items)
        if (item.kind == ReportItem::Kind::Text && item.band == band)
            out << item.text;
    return out;
}

// The pointer leads into items, so it holds only until that vector is changed.
const ReportItem* ReportPage::findText(const QString& text) const
{
    for (const ReportItem& item : items)
        if (item.kind == ReportItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}
