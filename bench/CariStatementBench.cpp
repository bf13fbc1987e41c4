// Account statement benchmark: the statement of one account with 100,000 ledger rows (a fifth
// of them in a foreign currency, converted by document or day rate), listed from the middle of
// the year so that half of the rows make the carried balance, into the statement window's row
// table (TCariHrk::CalcCariStatement, offscreen), beside the floor: the same carried sums and
// the same rows by the plainest statements (one grouped sum, the rows read without joins,
// every value read) with the rates read once and looked up in memory; its rows are compared
// with the statement's before a ratio is printed. Measured on a copy of the company template
// on disk and on a memory file system.
//
//   statement_bench [--rows N] [--rounds R] [--disk DIR] [--memory DIR]
//     defaults: 100000 rows, best of 5 rounds, DIR /var/tmp and /dev/shm
#include "core/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CariStatement.h"
#include "finance/LedgerKinds.h"
#include "finance/ui/CariHrkUn.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QDate kYear(2026, 1, 1);
const QDate kStart(2026, 7, 1);
const QDate kEnd(2026, 12, 31);
constexpr int kAccount = 1;
constexpr int kBase = 1;
constexpr int kUsd = 2;

QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

void seed(db::Transaction& tr, int rows)
{
    db::Query::run(tr, QStringLiteral("INSERT INTO DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) VALUES "
                                      "(1, 'TÜRK LİRASI', 'TL', 'E')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) VALUES "
                                      "(2, 'DOLAR', 'USD', 'E')"));
    db::Query::run(tr,
                   QStringLiteral("INSERT INTO CARI (REFNO, UNVANI) VALUES (1, 'BÜYÜK MÜŞTERİ')"));
    db::Query day(tr);
    day.prepare(
        QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, 2, :S)"));
    for (int d = 0; d < 365; ++d) {
        day.bind(
            {{QStringLiteral("T"), kYear.addDays(d)}, {QStringLiteral("S"), 30.0 + d / 100.0}});
        day.exec();
    }
    db::Query ledger(tr);
    ledger.prepare(QStringLiteral(
        "INSERT INTO CARIHAREKET (REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, "
        "EVRAKNO, BORC, ALACAK, ACK, EVRAKREFNO, DVZREFNO) VALUES (:R, 1, :TIPI, :KIND, :T, 'A', "
        ":NO, :BORC, :ALACAK, 'BENCH', :DOC, :DVZ) "));
    db::Query docRate(tr);
    docRate.prepare(QStringLiteral("INSERT INTO EVRAKKURU (REFNO, EVRTABLO, EVRREFNO, DOVIZREFNO, "
                                   "KUR) VALUES (:R, :TABLO, :K, 2, 31.5)"));
    int docRates = 0;
    for (int i = 1; i <= rows; ++i) {
        const bool invoice = i % 10 < 6;
        const bool receipt = !invoice && i % 10 < 9;
        const QString kind = invoice   ? finance::LedgerKind::SatisFaturasi
                             : receipt ? finance::LedgerKind::TahsilatMakbuzu
                                       : finance::LedgerKind::AcilisFisi;
        const bool foreign = i % 5 == 0;
        const double amount = 10 + (i % 997) / 7.0;
        ledger.bind({{QStringLiteral("R"), i},
                     {QStringLiteral("TIPI"), invoice ? QStringLiteral("B") : QStringLiteral("A")},
                     {QStringLiteral("KIND"), kind},
                     {QStringLiteral("T"), kYear.addDays(qint64(i - 1) * 365 / rows)},
                     {QStringLiteral("NO"), i},
                     {QStringLiteral("BORC"), invoice ? amount : 0.0},
                     {QStringLiteral("ALACAK"), invoice ? 0.0 : amount},
                     {QStringLiteral("DOC"), invoice ? i : 0},
                     {QStringLiteral("DVZ"), foreign ? QVariant(kUsd) : QVariant()}});
        ledger.exec();
        // Every twentieth foreign row carries a rate of its own document.
        if (foreign && i % 100 == 0) {
            docRate.bind({{QStringLiteral("R"), ++docRates},
                          {QStringLiteral("TABLO"),
                           invoice ? QStringLiteral("IRSFAT") : QStringLiteral("CARIHAREKET")},
                          {QStringLiteral("K"), i}});
            docRate.exec();
        }
    }
    db::Query::run(tr,
                   QStringLiteral("SET GENERATOR CARIHAREKET_REFGEN TO ") + QString::number(rows));
    tr.commit();
}

double statementRun(db::Transaction& tr, qint64& closing,
                    QList<finance::StatementRow>* rows = nullptr)
{
    TCariHrk w(tr);
    w.setAccount(kAccount);
    w.setCurrency(kBase);
    w.setRange(kStart, kEnd);
    QElapsedTimer t;
    t.start();
    w.CalcCariStatement();
    const double ms = t.nsecsElapsed() / 1e6;
    closing = w.result().closingBalance;
    if (rows)
        *rows = w.result().rows;
    return ms;
}

double calculationRun(db::Transaction& tr)
{
    QElapsedTimer t;
    t.start();
    const finance::StatementResult r =
        finance::CariStatement(tr).CalcCariStatement(kAccount, kStart, kEnd, kBase);
    return r.rows.isEmpty() ? -1 : t.nsecsElapsed() / 1e6;
}

// A listed row as the floor computes it: its amounts in the base currency and the running
// balance after it (signed), in hundredths.
struct FloorRow
{
    int refNo = 0;
    qint64 debit = 0;
    qint64 credit = 0;
    qint64 balance = 0;
};

// The rates, read once and looked up in memory: a document's own rate by its table, key and
// currency; the day's selling rate by day and currency.
struct FloorRates
{
    QHash<std::pair<int, int>, db::Rate> invoice; // EVRAKKURU of IRSFAT
    QHash<std::pair<int, int>, db::Rate> ledger;  // EVRAKKURU of CARIHAREKET
    QHash<std::pair<qint64, int>, db::Rate> day;  // DOVIZKUR.SATIS

    explicit FloorRates(db::Transaction& tr)
    {
        db::Query documents(tr, QStringLiteral("select EVRTABLO, EVRREFNO, DOVIZREFNO, KUR from "
                                               "EVRAKKURU"));
        documents.exec();
        while (documents.next()) {
            const QString table = documents.value(0).toString();
            auto& into = table == QLatin1String("IRSFAT") ? invoice : ledger;
            if (table == QLatin1String("IRSFAT") || table == QLatin1String("CARIHAREKET"))
                into.insert({documents.value(1).toInt(), documents.value(2).toInt()},
                            db::Rate::fromVariant(documents.value(3)));
        }
        db::Query days(tr, QStringLiteral("select TARIH, DOVIZREFNO, SATIS from DOVIZKUR"));
        days.exec();
        while (days.next())
            day.insert({days.value(0).toDate().toJulianDay(), days.value(1).toInt()},
                       db::Rate::fromVariant(days.value(2)));
    }

    // The rate of a foreign row: its document's (an invoice's by the invoice, any other row's
    // by the row itself), else the day's, else 1.
    db::Rate of(const QString& kind, const QDate& date, int documentKey, int refNo,
                int currency) const
    {
        const bool invoiceRow =
            kind == QStringLiteral("Alış Faturası") || kind == QStringLiteral("Satış Faturası");
        const auto& documents = invoiceRow ? invoice : ledger;
        const auto own = documents.constFind({invoiceRow ? documentKey : refNo, currency});
        if (own != documents.constEnd())
            return *own;
        return day.value({date.toJulianDay(), currency}, db::Rate(1));
    }
};

bool isBaseRow(const QVariant& currency)
{
    return currency.isNull() || currency.toInt() == 0 || currency.toInt() == kBase;
}

// A row's amount in the base currency, in hundredths: exact until the one rounding (the
// floor's own arithmetic).
qint64 converted(const QVariant& amount, const db::Rate& rate)
{
    return db::Decimal::mulDiv(db::Decimal::fromVariant(amount), rate, db::Rate(1), 2).scaled(2);
}

// The same carried balance and listed rows by the plainest statements: no joins, one grouped
// sum of the base-currency rows before the start, the foreign ones and the listed rows read
// as they are (every value of a listed row read), each converted with the rates read once.
double floorRun(db::Transaction& tr, qint64& closing, QVector<FloorRow>& listed)
{
    QElapsedTimer t;
    t.start();
    const FloorRates rates(tr);
    const QVariantMap before{{QStringLiteral("A"), kAccount}, {QStringLiteral("S"), kStart}};
    db::Query carried(tr, QStringLiteral("select sum(BORC), sum(ALACAK) from CARIHAREKET where "
                                         "CARIREFNO = :A and EVRAKTARIHI < :S and (DVZREFNO is "
                                         "null or DVZREFNO = 0 or DVZREFNO = 1)"));
    carried.bind(before);
    carried.exec();
    carried.next();
    qint64 balance = db::Decimal::fromVariant(carried.value(1)).scaled(2) -
                     db::Decimal::fromVariant(carried.value(0)).scaled(2);
    db::Query foreign(tr, QStringLiteral("select BORC, ALACAK, EVRAKTIPI, EVRAKTARIHI, EVRAKREFNO, "
                                         "REFNO, DVZREFNO from CARIHAREKET where CARIREFNO = :A "
                                         "and EVRAKTARIHI < :S and DVZREFNO <> 0 and DVZREFNO "
                                         "<> 1"));
    foreign.bind(before);
    foreign.exec();
    while (foreign.next()) {
        const db::Rate rate =
            rates.of(foreign.value(2).toString(), foreign.value(3).toDate(),
                     foreign.value(4).toInt(), foreign.value(5).toInt(), foreign.value(6).toInt());
        balance += converted(foreign.value(1), rate) - converted(foreign.value(0), rate);
    }
    db::Query rows(tr, QStringLiteral("select REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, "
                                      "EVRAKSERI, EVRAKNO, BORC, ALACAK, ACK, EVRAKREFNO, DVZREFNO "
                                      "from CARIHAREKET where CARIREFNO = :A and EVRAKTARIHI "
                                      "between :S and :E order by EVRAKTARIHI, REFNO, EVRAKSERI, "
                                      "EVRAKNO"));
    rows.bind({{QStringLiteral("A"), kAccount},
               {QStringLiteral("S"), kStart},
               {QStringLiteral("E"), kEnd}});
    rows.exec();
    QVector<QVariantList> table;
    listed.clear();
    const int columns = rows.columnCount();
    while (rows.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << rows.value(c);
        const db::Rate rate = isBaseRow(row[11])
                                  ? db::Rate(1)
                                  : rates.of(row[3].toString(), row[4].toDate(), row[10].toInt(),
                                             row[0].toInt(), row[11].toInt());
        FloorRow f;
        f.refNo = row[0].toInt();
        f.debit = converted(row[7], rate);
        f.credit = converted(row[8], rate);
        balance += f.credit - f.debit;
        f.balance = balance;
        listed.append(f);
        table.append(row);
    }
    closing = balance;
    return t.nsecsElapsed() / 1e6;
}

// The first listed row where the floor and the statement differ (its number from 1), 0 when
// every row agrees and they list as many.
int firstDifferentRow(const QList<finance::StatementRow>& program, const QVector<FloorRow>& floor)
{
    const int n = static_cast<int>(std::min<qsizetype>(program.size(), floor.size()));
    for (int i = 0; i < n; ++i) {
        const finance::StatementRow& p = program[i];
        const FloorRow& f = floor[i];
        const qint64 signedBalance = p.BAKIYETIP == QLatin1String("B") ? -p.BAKIYE : p.BAKIYE;
        if (p.REFNO != f.refNo || p.BORC != f.debit || p.ALACAK != f.credit ||
            signedBalance != f.balance)
            return i + 1;
    }
    return program.size() == floor.size() ? 0 : n + 1;
}

struct Figures
{
    double statement = 1e18;
    double calculation = 1e18;
    double floor = 1e18;
    qint64 closing = 0;
    qint64 floorClosing = 0;
    int rows = 0;
    int firstDifferent = 0; // the first listed row the floor computes otherwise; 0: none
};

bool measure(const QString& folder, int rows, int rounds, Figures& out)
{
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("statement_bench-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("BENCH.GDB"));
    if (!QFile::copy(templatePath(), path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath()));
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    db.attach(p);
    {
        db::Transaction tr(db);
        seed(tr, rows);
        // Warm-up: caches, plans and the pages of the tables; and the rows of both compared.
        QList<finance::StatementRow> programRows;
        QVector<FloorRow> floorRows;
        statementRun(tr, out.closing, &programRows);
        floorRun(tr, out.floorClosing, floorRows);
        out.rows = static_cast<int>(programRows.size());
        out.firstDifferent = firstDifferentRow(programRows, floorRows);
        for (int r = 0; r < rounds; ++r) {
            out.statement = std::min(out.statement, statementRun(tr, out.closing));
            out.calculation = std::min(out.calculation, calculationRun(tr));
            out.floor = std::min(out.floor, floorRun(tr, out.floorClosing, floorRows));
        }
        tr.commit();
    }
    db.detach();
    return true;
}

// The ratio is printed only when the floor lists the program's rows and closes at its figure:
// a floor that computes something else says nothing about the program's speed.
bool report(const QString& where, const Figures& f)
{
    if (f.firstDifferent != 0) {
        std::printf("%-28s the floor and the statement differ at listed row %d of %d: no ratio\n",
                    qPrintable(where), f.firstDifferent, f.rows);
        return false;
    }
    if (f.closing != f.floorClosing) {
        std::printf("%-28s the floor closes at %lld hundredths, the statement at %lld: no ratio\n",
                    qPrintable(where), static_cast<long long>(f.floorClosing),
                    static_cast<long long>(f.closing));
        return false;
    }
    std::printf("%-28s statement %8.1f ms (calculation alone %8.1f ms)   floor %8.1f ms   ratio "
                "%5.2f   (%d rows equal, closing %lld, floor %lld hundredths)\n",
                qPrintable(where), f.statement, f.calculation, f.floor, f.statement / f.floor,
                f.rows, static_cast<long long>(f.closing), static_cast<long long>(f.floorClosing));
    return true;
}

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

QString argText(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argValue(args, QStringLiteral("--rows"), 100000);
    const int rounds = argValue(args, QStringLiteral("--rounds"), 5);
    const QString disk = argText(args, QStringLiteral("--disk"), QStringLiteral("/var/tmp"));
    const QString memory = argText(args, QStringLiteral("--memory"), QStringLiteral("/dev/shm"));
    core::session().WorkDate = kEnd;

    std::printf("statement of one account with %d ledger rows from %s, best of %d rounds\n", rows,
                qPrintable(kStart.toString(QStringLiteral("dd.MM.yyyy"))), rounds);
    Figures onDisk;
    Figures inMemory;
    if (!measure(disk, rows, rounds, onDisk))
        return 1;
    const bool diskAgrees = report(QStringLiteral("on disk (%1)").arg(disk), onDisk);
    if (!measure(memory, rows, rounds, inMemory))
        return 1;
    const bool memoryAgrees = report(QStringLiteral("in memory (%1)").arg(memory), inMemory);
    return diskAgrees && memoryAgrees ? 0 : 1;
}
