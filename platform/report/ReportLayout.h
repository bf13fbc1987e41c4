#pragma once
// Lays a template out with its data into pages: the heart of the engine, pure (no fonts, no
// devices), so tests check what is printed where.
//
// Bands print in this order: the title once at the top of the first page; the page header and
// column header at the top of every page; for each master data band its rows, each with the
// group headers that open there, the row, its detail rows (each with their sub-detail rows)
// and the group footers that close there, then the master footers; the summary at the end; the
// page footer at the bottom of every page. A band that does not fit above the page footer
// goes to a new page. Sums in a band add up the rows of its scope: a group's rows in its
// header and footer, all rows of the master in a master footer, a master row's details in
// its own band, the rows printed on the page in page bands, all printed rows in the summary.
#include "platform/report/ReportData.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportTemplate.h"

#include <QDate>

class ReportLayout
{
public:
    // today: what [DATE] prints.
    ReportLayout(const ReportTemplate& report, const ReportData& data,
                 const QDate& today = QDate::currentDate());
    ~ReportLayout();

    ReportPages run();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
