#pragma once
// The data work of the main window's creation and closing, apart from its widgets: the
// company settings, the user's point of sale with its quick-sale presets, the default
// document series, and the end of the session.
namespace db {
class Transaction;
}

namespace core {

// Copies the first AYARLAR row into session().CompanySettings (all zeros without a row).
void loadCompanySettings(db::Transaction& companyTr);

// The user's point of sale: SalesPointRefNo, SalesPointName and the quick-sale override when
// the user's first SANOKUSER row names a point of the working company, SalesPointRefNo 0
// otherwise; SalesPointsExist when the company has any point of sale. True when the user
// works at a point of sale (the launcher is due).
bool loadSalesPoint(db::Transaction& companyTr, db::Transaction& systemTr);

// Opens the session's default series: those of the point of sale when there is one.
void loadDefaultSeries(db::Transaction& systemTr);

// Deletes the session's PRGSTATUS row and commits.
void endSessionRow(db::Transaction& systemTr);

// Takes the session row back for a program that ends after its login but before its main
// window opened, over a connection of its own (the login's is gone). A row left behind would
// keep a year-end waiting for a clerk who is not there. A system database that cannot be reached
// leaves it: the session list ends such a row.
void takeBackSessionRow();

} // namespace core
