#pragma once
// The account analysis as of a date (TCariRapFrm without its window): the balance of every
// account that matches the criteria, from the statement calculation ending at that date, and
// each open balance aged into the documents that make it up (procedure CHRKVADE), latest due
// first, with their open parts, days overdue and due-date weights.
#include "core/Refusal.h"
#include "core/Told.h"
#include "db/Decimal.h"
#include "finance/StatementCalc.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

struct AccountAnalysisCriteria
{
    enum class Side { All, DebitBalances, CreditBalances }; // "Durumu"
    enum class Size { Any, AtLeast, AtMost };               // "Bakiyesi": "", "Büyük", "Küçük"

    int typeRefNo = 0;  // "Cari Tipi"; 0 for any
    int groupRefNo = 0; // "Cari Grubu"; 0 for any
    QString district;   // "İlçe"; empty for any
    QString province;   // "İl"; empty for any
    Side side = Side::All;
    Size size = Size::Any;
    db::Decimal amount; // the bound of "Büyük" / "Küçük"
    int currency = 0;   // the analysis currency
    QDate date;         // the analysis date
};

// One listed account.
struct AnalysedAccount
{
    int CREFNO = 0;
    QString UNVANI;
    db::Decimal BORC;   // debit total, with a carried debit balance
    db::Decimal ALACAK; // credit total, with a carried credit balance
    db::Decimal BAKIYE; // |BORC - ALACAK|
    QString YETKILI;
    QString TELEFON;
    QString TIPI; // "Borç" when BORC - ALACAK is 0 or more, else "Alacak"
};

// One document of an open balance, with its figures against the analysis date.
struct AgedDocument
{
    int NO = 0; // running number over the run, from 1
    int CREFNO = 0;
    QString EVRTIPI;
    QDate EVRTARIHI;
    QString EVRSERI;
    double EVRNO = 0;   // the document number (NUMERIC(18,1)), shown only
    db::Decimal TUTAR;  // the document's amount in the analysis currency
    QDate VADETAR;      // due date, or the document date when it has none
    db::Decimal BAKIYE; // the part of the document still open
    db::Decimal VGBAK;  // the open part when due on or before the analysis date, else 0
    int GUN = 0;        // days overdue, 0 when not yet due
    db::Decimal CARPIM; // (VADETAR - analysis date) x BAKIYE
};

struct AccountAnalysisResult
{
    QList<AnalysedAccount> accounts; // in key order, as they were analysed
    QList<AgedDocument> documents;   // in running number order
};

// The footer of one account's documents.
struct AgeingFooter
{
    db::Decimal overdue;   // "Vadesi Geçmiş ": sum of VGBAK
    db::Decimal openTotal; // sum of BAKIYE
    QDate averageDueDate;  // null when openTotal is 0
};

class AccountAnalysis
{
public:
    explicit AccountAnalysis(db::Transaction& tr);

    // The listing. A row whose rate is missing is warned about (the statement's warning) and
    // its account is named once ("... HAREKETLERİNDEKİ KUR BİLGİSİ EKSİK ...") and left out;
    // the warnings are kept to be told (takeTold), also when the run then fails.
    AccountAnalysisResult run(const AccountAnalysisCriteria& criteria);

    // The warnings of the runs since the last take, in the order they arose; the window tells
    // them (core::showRefusals) and the list empties.
    QList<core::Refusal> takeTold();

    // The documents of one account's open balance; the running number starts at firstNo.
    QList<AgedDocument> age(const AnalysedAccount& account, const QDate& date, int currency,
                            int firstNo);

private:
    db::Transaction& tr_;
    core::Told told_;
};

// The statement's dates for an analysis date: they always end at that date; a date other than
// the working date starts 4 days before it, else the statement's default start (never after
// the end).
StatementPeriod analysisStatementPeriod(const QDate& date);
// The calculated figures of a document against the analysis date.
void calculateAgeing(AgedDocument& d, const QDate& date);
// Footer figures over one account's documents.
AgeingFooter ageingFooter(const QList<AgedDocument>& documents, const QDate& date);

} // namespace finance
