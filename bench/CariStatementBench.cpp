// Account statement benchmark: the statement of one account with 100,000 ledger rows (a fifth
// of them in a foreign currency, converted by document or day rate), listed from the middle of
// the year so that half of the rows make the carried balance, into the statement window's row
// table (TCariHrk::CalcCariStatement, offscreen), beside the floor: the same carried sums and
// the same rows with their rates by the plainest statements (one grouped sum, one ordered
// select with the rates joined), every value read. Measured on a copy of the company template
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

double statementRun(db::Transaction& tr, qint64& closing)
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

// The rate of a row: its document's, else the day's (base-currency rows need none).
const char* const kRatedRows =
    "from CARIHAREKET H "
    "left join EVRAKKURU E on E.EVRTABLO = (case when H.EVRAKTIPI in ('Alış Faturası', "
    "'Satış Faturası') then 'IRSFAT' else 'CARIHAREKET' end) and E.EVRREFNO = (case when "
    "H.EVRAKTIPI in ('Alış Faturası', 'Satış Faturası') then H.EVRAKREFNO else H.REFNO end) and "
    "E.DOVIZREFNO = H.DVZREFNO "
    "left join DOVIZKUR K on K.TARIH = H.EVRAKTARIHI and K.DOVIZREFNO = H.DVZREFNO "
    "where H.CARIREFNO = :A ";

// A row's amount in the base currency, in hundredths, as the statement converts it: exact
// until the one rounding (the floor's own arithmetic, with the rate its statement read).
qint64 converted(const QVariant& amount, const QVariant& rate)
{
    return db::Decimal::mulDiv(db::Decimal::fromVariant(amount), db::Rate::fromVariant(rate),
                               db::Rate(1), 2)
        .scaled(2);
}

double floorRun(db::Transaction& tr, qint64& closing)
{
    QElapsedTimer t;
    t.start();
    // The SQL text is UTF-8: the kinds it names ('Satış Faturası') must reach the server as
    // written, or the invoices' document rates would never be read.
    const QString ratedRows = QString::fromUtf8(kRatedRows);
    const QString rate = QStringLiteral(
        "(case when H.DVZREFNO is null or H.DVZREFNO = 1 then 1 else coalesce(E.KUR, K.SATIS, 1) "
        "end)");
    // The base-currency rows carried in one sum; the foreign ones row by row at their rates.
    db::Query carried(tr, QStringLiteral("select sum(H.BORC), sum(H.ALACAK) ") + ratedRows +
                              QStringLiteral("and H.EVRAKTARIHI < :S and (H.DVZREFNO is null or "
                                             "H.DVZREFNO = 1)"));
    carried.bind({{QStringLiteral("A"), kAccount}, {QStringLiteral("S"), kStart}});
    carried.exec();
    carried.next();
    qint64 balance = db::Decimal::fromVariant(carried.value(1)).scaled(2) -
                     db::Decimal::fromVariant(carried.value(0)).scaled(2);
    db::Query foreign(tr, QStringLiteral("select H.BORC, H.ALACAK, ") + rate + QStringLiteral(" ") +
                              ratedRows +
                              QStringLiteral("and H.EVRAKTARIHI < :S and H.DVZREFNO is not null "
                                             "and H.DVZREFNO <> 1"));
    foreign.bind({{QStringLiteral("A"), kAccount}, {QStringLiteral("S"), kStart}});
    foreign.exec();
    while (foreign.next())
        balance += converted(foreign.value(1), foreign.value(2)) -
                   converted(foreign.value(0), foreign.value(2));
    db::Query rows(tr,
                   QStringLiteral("select H.REFNO, H.CARIREFNO, H.TIPI, H.EVRAKTIPI, "
                                  "H.EVRAKTARIHI, H.EVRAKSERI, H.EVRAKNO, H.BORC, H.ALACAK, H.ACK, "
                                  "H.EVRAKREFNO, ") +
                       rate + QStringLiteral(" ") + ratedRows +
                       QStringLiteral("and H.EVRAKTARIHI between :S and :E order by "
                                      "H.EVRAKTARIHI, H.REFNO, H.EVRAKSERI, H.EVRAKNO"));
    rows.bind({{QStringLiteral("A"), kAccount},
               {QStringLiteral("S"), kStart},
               {QStringLiteral("E"), kEnd}});
    rows.exec();
    QVector<QVariantList> table;
    const int columns = rows.columnCount();
    while (rows.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << rows.value(c);
        balance += converted(row[8], row[11]) - converted(row[7], row[11]);
        table.append(row);
    }
    closing = balance;
    return t.nsecsElapsed() / 1e6;
}

struct Figures
{
    double statement = 1e18;
    double calculation = 1e18;
    double floor = 1e18;
    qint64 closing = 0;
    qint64 floorClosing = 0;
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
        // Warm-up: caches, plans and the pages of the tables.
        statementRun(tr, out.closing);
        floorRun(tr, out.floorClosing);
        for (int r = 0; r < rounds; ++r) {
            out.statement = std::min(out.statement, statementRun(tr, out.closing));
            out.calculation = std::min(out.calculation, calculationRun(tr));
            out.floor = std::min(out.floor, floorRun(tr, out.floorClosing));
        }
        tr.commit();
    }
    db.detach();
    return true;
}

// The ratio is printed only when the floor closes at the program's figure: a floor that
// computes something else says nothing about the program's speed.
bool report(const QString& where, const Figures& f)
{
    if (f.closing != f.floorClosing) {
        std::printf("%-28s the floor closes at %lld hundredths, the statement at %lld: no ratio\n",
                    qPrintable(where), static_cast<long long>(f.floorClosing),
                    static_cast<long long>(f.closing));
        return false;
    }
    std::printf("%-28s statement %8.1f ms (calculation alone %8.1f ms)   floor %8.1f ms   ratio "
                "%5.2f   (closing %lld, floor %lld hundredths)\n",
                qPrintable(where), f.statement, f.calculation, f.floor, f.statement / f.floor,
                static_cast<long long>(f.closing), static_cast<long long>(f.floorClosing));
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
