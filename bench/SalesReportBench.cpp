// Sales report benchmark over 1,000,000 stock movements of one year: the monthly sales report
// (salesreports::monthlyDistribution) and the sales profit of every sales invoice of the year
// by FIFO and by average (computeSalesProfit), each beside its floor: for the report the plain
// SQL that gives the month sums; for the profit the same rows read in full and every invoice
// costed by plain code, its amount and cost compared with the program's, invoice by invoice,
// before a ratio is printed. Measured on a copy of the company template on disk and on a
// memory file system.
//
// The company: 1,000 stocks, 100 accounts, documents of five lines each dated through 2026; of
// every twenty documents seven are purchase invoices (receipts), twelve sales invoices and one a
// transfer or a consignment exit (left out of costing); each invoice has its ledger row.
//
//   sales_bench [--rows N] [--rounds R] [--disk DIR] [--memory DIR]
//     defaults: 1000000 movements, best of 3 rounds, DIR /var/tmp and /dev/shm
#include "core/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockCost.h"
#include "trade/SalesProfit.h"
#include "trade/SalesReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QDate kStart(2026, 1, 1);
const QDate kEnd(2026, 12, 31);

QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

// The whole company in three server-side loops: no round trip per row.
void seed(db::Transaction& tr, int rows)
{
    db::Query::run(tr, QStringLiteral("INSERT INTO DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) VALUES "
                                      "(1, 'TÜRK LİRASI', 'TL', 'E')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO DEPO (REFNO, DEPOADI) VALUES (1, 'MERKEZ')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO DEPO (REFNO, DEPOADI) VALUES (2, 'ŞUBE')"));
    db::Query stocks(tr);
    stocks.prepareRaw(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= 1000) DO BEGIN "
        "INSERT INTO STOK (REFNO, STOKADI) VALUES (:I, 'STOK ' || :I); "
        "IF (I <= 100) THEN INSERT INTO CARI (REFNO, UNVANI) VALUES (:I, 'CARİ ' || :I); "
        "I = I + 1; END END"));
    stocks.exec();
    const int documents = rows / 5;
    db::Query movements(tr);
    movements.prepareRaw(
        QStringLiteral(
            "EXECUTE BLOCK AS "
            "DECLARE J INTEGER = 0; DECLARE L INTEGER; DECLARE R INTEGER = 0; "
            "DECLARE C INTEGER = 0; DECLARE K INTEGER; DECLARE D DATE; DECLARE S INTEGER; "
            "DECLARE Q DOUBLE PRECISION; DECLARE P DOUBLE PRECISION; "
            "DECLARE ISK DOUBLE PRECISION; DECLARE T DOUBLE PRECISION; "
            "DECLARE KIND VARCHAR(32); DECLARE TIP VARCHAR(1); "
            "BEGIN "
            "WHILE (J < %1) DO BEGIN "
            "  K = MOD(J, 20); D = DATEADD(DAY, (J * 365) / %1, DATE '2026-01-01'); T = 0; "
            "  IF (K < 7) THEN BEGIN KIND = 'Alış Faturası'; TIP = 'G'; END "
            "  ELSE IF (K < 19) THEN BEGIN KIND = 'Satış Faturası'; TIP = 'Ç'; END "
            "  ELSE IF (MOD(J / 20, 2) = 0) THEN BEGIN KIND = 'Depo Sevk'; TIP = 'S'; END "
            "  ELSE BEGIN KIND = 'Konsinye Çıkış'; TIP = 'Ç'; END "
            "  L = 0; "
            "  WHILE (L < 5) DO BEGIN "
            "    R = R + 1; S = MOD(J * 7 + L * 131, 1000) + 1; "
            "    Q = 1 + MOD(R, 7); IF (TIP = 'G') THEN Q = Q * 2; "
            "    P = 5 + MOD(S, 50) + MOD(J, 3); "
            "    ISK = IIF(MOD(R, 10) = 0, 5, 0); "
            "    INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, "
            "      EVRAKTARIHI, EVRAKREFNO, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, "
            "      KDVORAN, ISKONTO) VALUES (:R, :TIP, :KIND, 'A', :J + 1, :D, :J + 1, "
            "      IIF(:TIP = 'Ç', NULL, IIF(:TIP = 'S', 2, 1)), IIF(:TIP = 'G', NULL, 1), :S, "
            "      :Q, :P, 18, :ISK); "
            "    T = T + :Q * :P * (1 - :ISK / 100) * 1.18; "
            "    L = L + 1; "
            "  END "
            "  IF (K < 19) THEN BEGIN "
            "    C = C + 1; "
            "    INSERT INTO CARIHAREKET (REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, "
            "      EVRAKSERI, EVRAKNO, BORC, ALACAK, EVRAKREFNO) VALUES (:C, MOD(:J, 100) + 1, "
            "      IIF(:K < 7, 'A', 'B'), :KIND, :D, 'A', :J + 1, IIF(:K < 7, 0, :T), "
            "      IIF(:K < 7, :T, 0), :J + 1); "
            "  END "
            "  J = J + 1; "
            "END END")
            .arg(documents));
    movements.exec();
    tr.commit();
}

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Reads every row of the statement, every value of it; returns the row count. The rows are
// kept in `kept` when it is given.
qint64 readAll(db::Query& q, QVector<QVariantList>* kept = nullptr)
{
    qint64 n = 0;
    const int columns = q.columnCount();
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        if (kept)
            kept->append(row);
        ++n;
    }
    return n;
}

double monthlyRun(db::Transaction& tr, QVector<db::Decimal>& months)
{
    QElapsedTimer t;
    t.start();
    const QVector<trade::salesreports::MonthAmount> report =
        trade::salesreports::monthlyDistribution(tr, trade::salesreports::Side::Sales,
                                                 kStart.year());
    const double elapsed = ms(t);
    months.clear();
    for (const trade::salesreports::MonthAmount& m : report)
        months << m.AYTUTARI;
    return elapsed;
}

// The month sums the floor's rows give, read after the timing.
QVector<db::Decimal> monthSums(const QVector<QVariantList>& rows)
{
    QVector<db::Decimal> months(12);
    for (const QVariantList& row : rows) {
        const int m = row.value(0).toInt();
        if (m >= 1 && m <= 12)
            months[m - 1] = db::Decimal::fromVariant(row.value(1));
    }
    return months;
}

double monthlyFloor(db::Transaction& tr, QVector<db::Decimal>& months)
{
    QElapsedTimer t;
    t.start();
    // The plainest statement giving the report's figures: the sales of each month, grouped by
    // the engine (shipping every row to the client would measure other work).
    db::Query q(tr,
                QStringLiteral("SELECT EXTRACT(MONTH FROM EVRAKTARIHI), SUM(BORC) FROM CARIHAREKET "
                               "WHERE EVRAKTIPI = 'Satış Faturası' AND EVRAKTARIHI BETWEEN :B AND "
                               ":S GROUP BY 1"));
    q.bind({{QStringLiteral("B"), kStart}, {QStringLiteral("S"), kEnd}});
    q.exec();
    QVector<QVariantList> rows;
    readAll(q, &rows);
    const double elapsed = ms(t);
    months = monthSums(rows);
    return elapsed;
}

double profitRun(db::Transaction& tr, core::CostMethod method, db::Decimal& cost, int& invoices,
                 QList<trade::SalesProfitRow>* kept = nullptr)
{
    trade::SalesProfitRequest r;
    r.start = kStart;
    r.end = kEnd;
    r.method = method;
    r.baseCurrency = 1;
    r.currency = 1;
    QElapsedTimer t;
    t.start();
    const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(tr, r);
    const double elapsed = ms(t);
    cost = trade::salesProfitTotals(rows).cost;
    invoices = rows.size();
    if (kept)
        *kept = rows;
    return elapsed;
}

// The floor's exact amounts: counts of 10^-16 (four decimals each of quantity and price,
// eight of the kept share 1 - discount / 100).
using Exact = __int128;

// What the floor prices one invoice from.
struct FloorLine
{
    int stock = 0;
    qint64 quantity = 0; // 10^-4
};

struct FloorInvoice
{
    int key = 0;
    QDate date;
    QString series;
    double number = 0;
    QString customer;
    qint64 gross = 0; // the ledger amount, 10^-4
    Exact vat = 0;    // 10^-22: quantity x price x kept share x rate in percent
    QVector<FloorLine> lines;
};

// A stock's receipts up to the end date in the order they are used, as running sums; and its
// issues by day and document, as a running sum.
struct FloorStock
{
    QVector<QDate> receiptDates;
    QVector<qint64> receivedUpTo; // 10^-4
    QVector<Exact> valueUpTo;     // 10^-16
    QVector<std::pair<QDate, int>> issueKeys;
    QVector<qint64> issuedUpTo; // 10^-4
};

// (1 - discount / 100) in 10^-8; a discount of 0 or less is none.
Exact keptShare(const QVariant& discount)
{
    const db::Rate d = db::Rate::fromVariant(discount);
    return decimalmath::pow10(8) - (d > db::Rate() ? d.units() : 0);
}

// The value of the part of a stock's first `count` receipts that lies between `from` and
// `from + quantity` of what they received in all: each receipt priced at its own unit cost.
Exact fifoValue(const FloorStock& s, int count, qint64 from, qint64 quantity)
{
    Exact value = 0;
    const qint64 to = from + quantity;
    for (int i = 0; i < count; ++i) {
        const qint64 start = i == 0 ? 0 : s.receivedUpTo[i - 1];
        const qint64 end = s.receivedUpTo[i];
        const qint64 overlap = std::min(end, to) - std::max(start, from);
        if (overlap <= 0 || end <= start)
            continue;
        const Exact receiptValue = s.valueUpTo[i] - (i == 0 ? 0 : s.valueUpTo[i - 1]);
        value += decimalmath::divideHalfUp(receiptValue * overlap, end - start);
    }
    return value;
}

// The sales profit of every invoice by the plainest means: the same rows as the calculation
// (the invoices with their customer, their lines, every receipt and the issued sums per
// stock, day and document, each read in full), then each line costed by FIFO or by the
// average of the receipts dated up to its invoice, and each invoice's VAT taken off its
// ledger amount. Gives every invoice's amount and cost in hundredths.
double profitFloor(db::Transaction& tr, core::CostMethod method, QVector<qint64>& amounts,
                   QVector<qint64>& costs)
{
    QElapsedTimer t;
    t.start();
    const QVariantMap range{{QStringLiteral("B"), kStart}, {QStringLiteral("S"), kEnd}};
    db::Query ledger(tr,
                     QStringLiteral("SELECT C.EVRAKREFNO, C.EVRAKTARIHI, C.EVRAKSERI, C.EVRAKNO, "
                                    "CARI.UNVANI, C.BORC FROM CARIHAREKET C LEFT JOIN CARI ON "
                                    "CARI.REFNO = C.CARIREFNO WHERE C.EVRAKTIPI = 'Satış Faturası' "
                                    "AND C.EVRAKTARIHI BETWEEN :B AND :S ORDER BY C.EVRAKTARIHI, "
                                    "C.REFNO"));
    ledger.bind(range);
    ledger.exec();
    QVector<FloorInvoice> invoices;
    QHash<int, QVector<int>> byKey;
    while (ledger.next()) {
        FloorInvoice inv;
        inv.key = ledger.value(0).toInt();
        inv.date = ledger.value(1).toDate();
        inv.series = ledger.value(2).toString();
        inv.number = ledger.value(3).toDouble();
        inv.customer = ledger.value(4).toString();
        inv.gross = db::Decimal::fromVariant(ledger.value(5)).units();
        byKey[inv.key].append(invoices.size());
        invoices.append(inv);
    }
    db::Query lines(tr,
                    QStringLiteral("SELECT H.REFNO, H.EVRAKREFNO, H.STOKREFNO, H.MIKTAR, H.BFIYAT, "
                                   "H.ISKONTO, H.KDVORAN FROM CARIHAREKET C JOIN STKHAREKET H ON "
                                   "H.EVRAKREFNO = C.EVRAKREFNO AND H.EVRAKTIPI IN ('Satış "
                                   "Faturası', 'Faturalaşmış Satış İrsaliyesi') WHERE C.EVRAKTIPI "
                                   "= 'Satış Faturası' AND C.EVRAKTARIHI BETWEEN :B AND :S "
                                   "ORDER BY H.REFNO"));
    lines.bind(range);
    lines.exec();
    QHash<int, FloorStock> stocks;
    int previous = 0;
    while (lines.next()) {
        const int lineKey = lines.value(0).toInt();
        if (lineKey == previous) // joined once per ledger row of its document
            continue;
        previous = lineKey;
        const FloorLine line{lines.value(2).toInt(),
                             db::Decimal::fromVariant(lines.value(3)).units()};
        const Exact vat = Exact(line.quantity) * db::Decimal::fromVariant(lines.value(4)).units() *
                          keptShare(lines.value(5)) *
                          db::Decimal::fromVariant(lines.value(6)).units();
        for (int i : byKey.value(lines.value(1).toInt())) {
            invoices[i].lines.append(line);
            invoices[i].vat += vat;
        }
        if (!stocks.contains(line.stock))
            stocks.insert(line.stock, {});
    }
    db::Query receipts(tr,
                       QStringLiteral("SELECT H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, "
                                      "H.EVRAKTIPI, H.EVRAKSERI, H.EVRAKNO, H.MIKTAR, H.BFIYAT, "
                                      "H.ISKONTO FROM STKHAREKET H WHERE %1 AND H.EVRAKTARIHI <= "
                                      ":S ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, "
                                      "H.REFNO")
                           .arg(stockcost::receiptCondition(QStringLiteral("H"))));
    receipts.bind(QStringLiteral("S"), kEnd);
    receipts.exec();
    while (receipts.next()) {
        const auto s = stocks.find(receipts.value(0).toInt());
        if (s == stocks.end())
            continue;
        const qint64 quantity = db::Decimal::fromVariant(receipts.value(6)).units();
        const Exact value = Exact(quantity) * db::Decimal::fromVariant(receipts.value(7)).units() *
                            keptShare(receipts.value(8));
        s->receiptDates.append(receipts.value(1).toDate());
        s->receivedUpTo.append((s->receivedUpTo.isEmpty() ? 0 : s->receivedUpTo.last()) + quantity);
        s->valueUpTo.append((s->valueUpTo.isEmpty() ? 0 : s->valueUpTo.last()) + value);
    }
    db::Query issues(tr,
                     QStringLiteral("SELECT H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO, "
                                    "SUM(H.MIKTAR) FROM STKHAREKET H WHERE %1 AND H.EVRAKTARIHI "
                                    "<= :S GROUP BY H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO "
                                    "ORDER BY H.STOKREFNO, H.EVRAKTARIHI, H.EVRAKREFNO")
                         .arg(stockcost::issueCondition(QStringLiteral("H"))));
    issues.bind(QStringLiteral("S"), kEnd);
    issues.exec();
    while (issues.next()) {
        const auto s = stocks.find(issues.value(0).toInt());
        if (s == stocks.end())
            continue;
        s->issueKeys.append({issues.value(1).toDate(), issues.value(2).toInt()});
        s->issuedUpTo.append((s->issuedUpTo.isEmpty() ? 0 : s->issuedUpTo.last()) +
                             db::Decimal::fromVariant(issues.value(3)).units());
    }

    amounts.clear();
    costs.clear();
    for (const FloorInvoice& inv : invoices) {
        Exact cost = 0;
        for (const FloorLine& line : inv.lines) {
            const FloorStock& s = *stocks.constFind(line.stock);
            // Receipts dated up to the invoice's day; issues of earlier days, and of smaller
            // document keys on its day.
            const int count = static_cast<int>(
                std::upper_bound(s.receiptDates.begin(), s.receiptDates.end(), inv.date) -
                s.receiptDates.begin());
            const int earlier =
                static_cast<int>(std::lower_bound(s.issueKeys.begin(), s.issueKeys.end(),
                                                  std::pair(inv.date, inv.key)) -
                                 s.issueKeys.begin());
            const qint64 issuedBefore = earlier == 0 ? 0 : s.issuedUpTo[earlier - 1];
            if (method == core::CostMethod::Fifo) {
                cost += fifoValue(s, count, issuedBefore, line.quantity);
            } else if (count > 0 && s.receivedUpTo[count - 1] != 0) {
                Exact numerator = s.valueUpTo[count - 1] * line.quantity;
                Exact denominator = s.receivedUpTo[count - 1];
                if (denominator < 0) {
                    numerator = -numerator;
                    denominator = -denominator;
                }
                cost += decimalmath::divideHalfUp(numerator, denominator);
            }
        }
        const qint64 vat =
            decimalmath::narrow(decimalmath::divideHalfUp(inv.vat, decimalmath::pow10(20)));
        amounts.append(decimalmath::divideHalfUp(inv.gross, 100) - vat);
        costs.append(decimalmath::narrow(decimalmath::divideHalfUp(cost, decimalmath::pow10(14))));
    }
    return ms(t);
}

// Where the program's profit rows and the floor's first differ; empty when every invoice has
// the same amount and cost.
QString profitDifference(const QList<trade::SalesProfitRow>& rows, const QVector<qint64>& amounts,
                         const QVector<qint64>& costs)
{
    if (rows.size() != amounts.size())
        return QStringLiteral("%1 invoices listed, the floor priced %2")
            .arg(rows.size())
            .arg(amounts.size());
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].TUTAR.scaled(2) != amounts[i] || rows[i].MALIYET.scaled(2) != costs[i])
            return QStringLiteral("invoice %1 of %2: amount %3 / %4, cost %5 / %6 hundredths")
                .arg(i + 1)
                .arg(rows.size())
                .arg(rows[i].TUTAR.scaled(2))
                .arg(amounts[i])
                .arg(rows[i].MALIYET.scaled(2))
                .arg(costs[i]);
    return {};
}

struct Figures
{
    double monthly = 1e18, monthlyFloor = 1e18;
    double fifo = 1e18, average = 1e18, fifoFloor = 1e18, averageFloor = 1e18;
    db::Decimal yearTotal, fifoCost, averageCost;
    int invoices = 0;
    QString mismatch; // why a floor's result is not the program's; empty when it is
};

// The seeded company, made once on the memory file system (a million inserts with the
// template's forced writes would take the shared disk for an hour) and copied where measured.
QString seedOnce(const QString& memoryFolder, int rows, std::unique_ptr<QTemporaryDir>& dir,
                 double& seedMs)
{
    dir = std::make_unique<QTemporaryDir>(
        QDir(memoryFolder).filePath(QStringLiteral("sales_bench-XXXXXX")));
    if (!dir->isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(memoryFolder));
        return {};
    }
    const QString path = dir->filePath(QStringLiteral("SEED.GDB"));
    if (!QFile::copy(templatePath(), path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath()));
        return {};
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    db.attach(p);
    {
        db::Transaction tr(db);
        QElapsedTimer t;
        t.start();
        seed(tr, rows);
        seedMs = ms(t);
    }
    db.detach();
    return path;
}

bool measure(const QString& seeded, const QString& folder, int rounds, Figures& f)
{
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("sales_bench-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("BENCH.GDB"));
    if (!QFile::copy(seeded, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(seeded));
        return false;
    }
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    db.attach(p);
    {
        db::Transaction tr(db);
        // Warm-up: caches, plans and the pages of the tables; and the floors' figures
        // compared with the program's, invoice by invoice, for both methods.
        QVector<db::Decimal> reportMonths;
        QVector<db::Decimal> floorMonths;
        QVector<qint64> amounts, costs;
        monthlyFloor(tr, floorMonths);
        for (const core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
            QList<trade::SalesProfitRow> rows;
            db::Decimal cost;
            profitRun(tr, method, cost, f.invoices, &rows);
            profitFloor(tr, method, amounts, costs);
            const QString difference = profitDifference(rows, amounts, costs);
            if (!difference.isEmpty() && f.mismatch.isEmpty())
                f.mismatch = (method == core::CostMethod::Fifo ? QStringLiteral("FIFO, ")
                                                               : QStringLiteral("average, ")) +
                             difference;
        }
        for (int r = 0; r < rounds; ++r) {
            f.monthly = std::min(f.monthly, monthlyRun(tr, reportMonths));
            f.monthlyFloor = std::min(f.monthlyFloor, monthlyFloor(tr, floorMonths));
            f.fifo =
                std::min(f.fifo, profitRun(tr, core::CostMethod::Fifo, f.fifoCost, f.invoices));
            f.fifoFloor =
                std::min(f.fifoFloor, profitFloor(tr, core::CostMethod::Fifo, amounts, costs));
            f.average = std::min(
                f.average, profitRun(tr, core::CostMethod::Average, f.averageCost, f.invoices));
            f.averageFloor = std::min(f.averageFloor,
                                      profitFloor(tr, core::CostMethod::Average, amounts, costs));
            // The monthly floor must give every month's sum of the report.
            if (reportMonths != floorMonths && f.mismatch.isEmpty())
                f.mismatch = QStringLiteral("the month sums differ");
        }
        db::Decimal year;
        for (const db::Decimal& m : reportMonths)
            year += m;
        f.yearTotal = year;
        tr.commit();
    }
    db.detach();
    return true;
}

void report(const QString& where, const Figures& f)
{
    std::printf("%s\n", qPrintable(where));
    if (!f.mismatch.isEmpty()) {
        std::printf("  the floor's result is not the program's (%s): no ratio\n",
                    qPrintable(f.mismatch));
        return;
    }
    std::printf("  monthly sales report %8.1f ms   floor %8.1f ms   ratio %5.2f   (year %s)\n",
                f.monthly, f.monthlyFloor, f.monthly / f.monthlyFloor,
                qPrintable(f.yearTotal.toCText(2)));
    std::printf("  profit FIFO          %8.1f ms   floor %8.1f ms   ratio %5.2f   (%d invoices, "
                "cost %s)\n",
                f.fifo, f.fifoFloor, f.fifo / f.fifoFloor, f.invoices,
                qPrintable(f.fifoCost.toCText(2)));
    std::printf("  profit average       %8.1f ms   floor %8.1f ms   ratio %5.2f   (cost %s)\n",
                f.average, f.averageFloor, f.average / f.averageFloor,
                qPrintable(f.averageCost.toCText(2)));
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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argValue(args, QStringLiteral("--rows"), 1000000);
    const int rounds = argValue(args, QStringLiteral("--rounds"), 3);
    const QString disk = argText(args, QStringLiteral("--disk"), QStringLiteral("/var/tmp"));
    const QString memory = argText(args, QStringLiteral("--memory"), QStringLiteral("/dev/shm"));
    core::session().WorkDate = kEnd;

    std::printf("sales reports over %d stock movements of %d, best of %d rounds\n", rows,
                kStart.year(), rounds);
    Figures onDisk;
    Figures inMemory;
    std::unique_ptr<QTemporaryDir> seedDir;
    double seedMs = 0;
    const QString seeded = seedOnce(memory, rows, seedDir, seedMs);
    if (seeded.isEmpty())
        return 1;
    std::printf("seeded in %.0f ms\n", seedMs);
    if (!measure(seeded, disk, rounds, onDisk))
        return 1;
    report(QStringLiteral("on disk (%1)").arg(disk), onDisk);
    if (!measure(seeded, memory, rounds, inMemory))
        return 1;
    report(QStringLiteral("in memory (%1)").arg(memory), inMemory);
    return onDisk.mismatch.isEmpty() && inMemory.mismatch.isEmpty() ? 0 : 1;
}
