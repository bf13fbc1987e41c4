#pragma once
// The reference rows a clerk needs before the first stock card and the first account card
// of a new installation's demo company: units, VAT rates, account types, currencies
// (the base currency TL first) and one warehouse, the default of the documents. The company
// template itself stays empty, because a year-end transfer copies these tables into a new period
// with their keys.
namespace db {
class Transaction;
}

namespace core {

// Adds the rows in the given transaction of a company database; the caller commits.
void addFirstRunReferenceData(db::Transaction& tr);

} // namespace core
