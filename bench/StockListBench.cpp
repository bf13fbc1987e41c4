// Stock list benchmark: builds a company database of 10,000 stocks, 20 warehouses and
// 1,000,000 movements from the template, then times what the stock list and the on-hand
// checks do against the fastest plain SQL that gives the same numbers on the same data.
//
//   stock_bench [--db FILE] [--keep] [--show]
//     --db FILE  use (and keep) this database file; it is generated when it does not exist
//     --keep     keep the generated database in the temporary folder and print its path
//     --show     open the stock list window on the database instead of measuring
#include "core/Session.h"
#include "db/Database.h"
#include "db/EngineSettings.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/MemTable.h"
#include "stock/StockList.h"
#include "stock/StockOnHand.h"
#include "stock/ui/StkListUn.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int kStocks = 10000;
const int kDepots = 20;
const int kMovements = 1000000;
const QDate kFirstDay(2026, 1, 1);
const QDate kListDay(2026, 9, 30); // about three quarters of the movements count

QString programDir()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
}

QString templatePath()
{
    return QDir(programDir()).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

void runBlock(db::Transaction& tr, const QString& sql)
{
    db::Query q(tr);
    q.prepareRaw(sql);
    q.exec();
    tr.commit();
}

// Deterministic data made inside the server: warehouses, units, groups, brands, stocks with
// an alternative unit on every fifth, then the movements in chunks of 100,000.
void generate(db::Transaction& tr)
{
    QElapsedTimer timer;
    timer.start();
    runBlock(tr,
             QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                 "WHILE (I <= %1) DO BEGIN "
                 "  INSERT INTO DEPO (REFNO, DEPOADI) VALUES (:I, 'DEPO ' || :I); I = I + 1; "
                 "END "
                 "INSERT INTO STKBIRIM (REFNO, BIRIM) VALUES (1, 'ADET'); "
                 "INSERT INTO STKBIRIM (REFNO, BIRIM) VALUES (2, 'KOLİ'); "
                 "I = 1; WHILE (I <= 50) DO BEGIN "
                 "  INSERT INTO STKGRP (REFNO, GRUPADI) VALUES (:I, 'GRUP ' || :I); "
                 "  INSERT INTO STKMRK (REFNO, MARKAADI) VALUES (:I, 'MARKA ' || :I); "
                 "  I = I + 1; "
                 "END "
                 "I = 1; WHILE (I <= %2) DO BEGIN "
                 "  INSERT INTO STOK (REFNO, STOKADI, GRUPREFNO, MARKAREFNO, BIRIMREFNO, BARKOD) "
                 "  VALUES (:I, 'STOK ' || LPAD(MOD(:I * 7919, %2), 5, '0') || ' ' || :I, "
                 "          MOD(:I, 50) + 1, MOD(:I, 37) + 1, 1, '869' || LPAD(:I, 10, '0')); "
                 "  IF (MOD(:I, 5) = 0) THEN "
                 "    INSERT INTO STKALTBR (REFNO, STKREFNO, BRREFNO, ALTCARPAN, CARPAN) "
                 "    VALUES (:I, :I, 2, 12, 12); "
                 "  I = I + 1; "
                 "END "
                 "END")
                 .arg(kDepots)
                 .arg(kStocks));
    const int chunk = 100000;
    for (int start = 1; start <= kMovements; start += chunk) {
        // Half entries, a third exits, the rest transfers; dates over the whole year. Each
        // pass over the stocks shifts kind and warehouse, so every stock gets all of them.
        runBlock(tr,
                 QStringLiteral(
                     "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE K INTEGER; "
                     "DECLARE S INTEGER; DECLARE D1 INTEGER; DECLARE D2 INTEGER; "
                     "DECLARE T DATE; BEGIN "
                     "WHILE (I < %2) DO BEGIN "
                     "  K = MOD(I / %3 * 37 + I * 48271, 100); "
                     "  S = MOD(I * 7919, %3) + 1; "
                     "  D1 = MOD(I / %3 * 7 + I * 31, %4) + 1; "
                     "  D2 = MOD(D1 + MOD(I, %4 - 1), %4) + 1; "
                     "  T = DATEADD(MOD(I * 13, 365) DAY TO DATE '%5'); "
                     "  IF (K < 50) THEN "
                     "    INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKNO, EVRAKTARIHI, "
                     "      EVRAKREFNO, KABULDEPO, STOKREFNO, MIKTAR, ADET, BFIYAT) "
                     "    VALUES (:I, 'G', 'Depo Giriş Fişi', :I, :T, :I, :D1, :S, "
                     "      MOD(:I, 20) + 1, 1, 10); "
                     "  ELSE IF (K < 85) THEN "
                     "    INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKNO, EVRAKTARIHI, "
                     "      EVRAKREFNO, VERENDEPO, STOKREFNO, MIKTAR, ADET, BFIYAT) "
                     "    VALUES (:I, 'Ç', 'Satış Faturası', :I, :T, :I, :D1, :S, "
                     "      MOD(:I, 7) + 1, 1, 15); "
                     "  ELSE "
                     "    INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKNO, EVRAKTARIHI, "
                     "      EVRAKREFNO, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR, ADET) "
                     "    VALUES (:I, 'S', 'Depolar Arası Sevk', :I, :T, :I, :D2, :D1, :S, "
                     "      MOD(:I, 5) + 1, 1); "
                     "  I = I + 1; "
                     "END "
                     "END")
                     .arg(start)
                     .arg(std::min(start + chunk, kMovements + 1))
                     .arg(kStocks)
                     .arg(kDepots)
                     .arg(kFirstDay.toString(Qt::ISODate)));
        std::printf("  %d movements\r", std::min(start + chunk - 1, kMovements));
        std::fflush(stdout);
    }
    db::Query::run(tr, QStringLiteral("SET GENERATOR STKHAREKET_REFGEN TO %1").arg(kMovements));
    tr.commit();
    // Fresh index statistics for the optimizer, as a maintained database has them.
    for (const QVariantMap& r :
         db::Query::rows(tr, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS N FROM RDB$INDICES "
                                            "WHERE RDB$SYSTEM_FLAG = 0")))
        db::Query::run(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(r["N"].toString()));
    tr.commit();
    std::printf("\n  generated in %.1f s\n", timer.elapsed() / 1000.0);
}

// The best of several runs, in milliseconds.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Reads every row of a plain statement, as a client would.
qint64 fetchAll(db::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    db::Query q(tr, sql);
    q.bind(params);
    q.exec();
    qint64 rows = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < q.columnCount(); ++c)
            q.value(c);
    }
    return rows;
}

// The list's own table built by plain statements: the grouped sums (the floor statements
// below), every card with its unit in name order, the first alternative unit of each card,
// merged in the client into a table of the list's fields.
void floorList(db::Transaction& tr, platform::MemTable& table, const QString& sumsSql,
               const QVariantMap& params)
{
    struct Sums
    {
        QVariant in, out, inCount, outCount;
    };
    QHash<int, Sums> sums;
    {
        db::Query q(tr, sumsSql);
        q.bind(params);
        q.exec();
        while (q.next())
            if (!q.value(0).isNull())
                sums.insert(q.value(0).toInt(), {q.value(1), q.value(2), q.value(3), q.value(4)});
    }
    struct Alternative
    {
        QVariant factor, unit, name;
    };
    QHash<int, Alternative> alternatives;
    {
        db::Query q(tr,
                    QStringLiteral("SELECT A.STKREFNO, A.CARPAN, A.BRREFNO, U.BIRIM FROM STKALTBR "
                                   "A LEFT JOIN STKBIRIM U ON U.REFNO = A.BRREFNO "
                                   "ORDER BY A.STKREFNO, A.REFNO"));
        q.exec();
        while (q.next())
            if (!alternatives.contains(q.value(0).toInt()))
                alternatives.insert(q.value(0).toInt(), {q.value(1), q.value(2), q.value(3)});
    }
    db::Query cards(tr, QStringLiteral("SELECT S.REFNO, S.GRUPREFNO, S.MARKAREFNO, S.STOKADI, "
                                       "S.BARKOD, B.BIRIM FROM STOK S LEFT JOIN STKBIRIM B ON "
                                       "B.REFNO = S.BIRIMREFNO ORDER BY S.STOKADI"));
    cards.exec();
    auto zeroIfNone = [](const QVariant& v) { return v.isNull() ? QVariant(0.0) : v; };
    const auto at = [&table](const char* name) { return table.fieldIndex(QLatin1String(name)); };
    QVector<QVariantList> rows;
    while (cards.next()) {
        const int key = cards.value(0).toInt();
        const Sums sum = sums.value(key);
        const Alternative alt = alternatives.value(key);
        QVariantList row(table.fieldCount());
        row[at("REFNO")] = key;
        row[at("GRUPREFNO")] = cards.value(1);
        row[at("MARKAREFNO")] = cards.value(2);
        row[at("STOKADI")] = cards.value(3);
        row[at("BARKOD")] = cards.value(4);
        row[at("BIRIM")] = cards.value(5);
        row[at("GMIKTAR")] = zeroIfNone(sum.in);
        row[at("CMIKTAR")] = zeroIfNone(sum.out);
        row[at("GIRADET")] = zeroIfNone(sum.inCount);
        row[at("CIKADET")] = zeroIfNone(sum.outCount);
        row[at("CARPAN")] = alt.factor;
        row[at("BRREFNO")] = alt.unit;
        row[at("ALTBIRIM")] = alt.name;
        rows.append(row);
    }
    table.emptyTable();
    table.appendRows(rows);
}

// Where two tables of the list's fields differ, value for value in row order (calculated
// fields too); empty when they are equal.
QString difference(const platform::MemTable& list, const platform::MemTable& floor)
{
    if (list.recordCount() != floor.recordCount())
        return QStringLiteral("%1 rows against %2")
            .arg(list.recordCount())
            .arg(floor.recordCount());
    for (int r = 0; r < list.recordCount(); ++r)
        for (int f = 0; f < list.fieldCount(); ++f) {
            const QVariant a = list.valueAt(r, f);
            const QVariant b = floor.valueAt(r, f);
            const bool numeric = list.field(f).type == platform::MemFieldType::Float;
            const bool same = a.isNull() || b.isNull() ? a.isNull() == b.isNull()
                                                       : (numeric ? a.toDouble() == b.toDouble()
                                                                  : a.toString() == b.toString());
            if (!same)
                return QStringLiteral("row %1 field %2: %3 against %4")
                    .arg(r)
                    .arg(list.field(f).name, a.toString(), b.toString());
        }
    return {};
}

void report(const char* what, double ms, double floorMs)
{
    std::printf("%-46s %10.1f ms   floor %10.1f ms   ratio %5.2f\n", what, ms, floorMs,
                ms / floorMs);
}

// The quantities in and out per stock, by the on-hand rule: the sums of the list's floor
// (floorList adds the cards, units and names). For all warehouses one pass over the table
// with a sort (three times faster than the plan the optimizer picks by itself); for one
// warehouse the rows are found through the warehouse indexes.
const char* kFloorAll = "SELECT STOKREFNO, "
                        "SUM(IIF(TIPI IN ('G','S') AND KABULDEPO IS NOT NULL, MIKTAR, NULL)), "
                        "SUM(IIF(TIPI IN ('Ç','S') AND VERENDEPO IS NOT NULL, MIKTAR, NULL)), "
                        "SUM(IIF(TIPI IN ('G','S') AND KABULDEPO IS NOT NULL, ADET, NULL)), "
                        "SUM(IIF(TIPI IN ('Ç','S') AND VERENDEPO IS NOT NULL, ADET, NULL)) "
                        "FROM STKHAREKET WHERE EVRAKTARIHI <= :T GROUP BY STOKREFNO "
                        "PLAN SORT (STKHAREKET NATURAL)";
const char* kFloorOne =
    "SELECT STOKREFNO + 0, "
    "SUM(IIF(TIPI IN ('G','S') AND KABULDEPO = :D, MIKTAR, NULL)), "
    "SUM(IIF(TIPI IN ('Ç','S') AND VERENDEPO = :D, MIKTAR, NULL)), "
    "SUM(IIF(TIPI IN ('G','S') AND KABULDEPO = :D, ADET, NULL)), "
    "SUM(IIF(TIPI IN ('Ç','S') AND VERENDEPO = :D, ADET, NULL)) "
    "FROM STKHAREKET WHERE (KABULDEPO = :D OR VERENDEPO = :D) AND EVRAKTARIHI + 0 <= :T "
    "GROUP BY 1";
const char* kFloorStock =
    "SELECT SUM(IIF(TIPI IN ('G','S') AND KABULDEPO IS NOT NULL, MIKTAR, 0)) - "
    "SUM(IIF(TIPI IN ('Ç','S') AND VERENDEPO IS NOT NULL, MIKTAR, 0)) "
    "FROM STKHAREKET WHERE STOKREFNO = :S AND EVRAKTARIHI <= :T";
const char* kFloorStockOne = "SELECT SUM(IIF(TIPI IN ('G','S') AND KABULDEPO = :D, MIKTAR, 0)) - "
                             "SUM(IIF(TIPI IN ('Ç','S') AND VERENDEPO = :D, MIKTAR, 0)) "
                             "FROM STKHAREKET WHERE STOKREFNO = :S AND EVRAKTARIHI <= :T";

// Pages the attachment read from the file and fetched from its cache so far, read in a
// transaction of its own (the monitoring tables hold still for the rest of a transaction).
std::pair<qint64, qint64> pageCounts(db::Database& db)
{
    db::Transaction mon(db);
    const QList<QVariantMap> rows = db::Query::rows(
        mon, QStringLiteral("SELECT I.MON$PAGE_READS AS READS, I.MON$PAGE_FETCHES AS FETCHES FROM "
                            "MON$ATTACHMENTS A JOIN MON$IO_STATS I ON I.MON$STAT_ID = "
                            "A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    mon.commit();
    if (rows.isEmpty())
        return {0, 0};
    return {rows.first().value(QStringLiteral("READS")).toLongLong(),
            rows.first().value(QStringLiteral("FETCHES")).toLongLong()};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Measured with the program's own engine settings (the program folder's firebird.conf:
    // its server mode and page cache), as the program runs; FIREBIRD set beforehand names
    // another settings folder to try.
    if (qEnvironmentVariableIsEmpty("FIREBIRD"))
        engine_settings::useEngineFolder(
            QDir(QStringLiteral(RAVO_PROGRAM_DIR)).filePath(QStringLiteral("firebird")));
    const QStringList args = app.arguments();
    const bool show = args.contains(QStringLiteral("--show"));
    const bool keep = args.contains(QStringLiteral("--keep"));
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    QString path = dir.filePath(QStringLiteral("BENCH.GDB"));
    const int dbArg = args.indexOf(QStringLiteral("--db"));
    if (dbArg > 0 && dbArg + 1 < args.size())
        path = args[dbArg + 1];

    const bool fresh = !QFile::exists(path);
    if (fresh && !QFile::copy(templatePath(), path)) {
        std::fprintf(stderr, "cannot copy the template %s\n", qPrintable(templatePath()));
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Generation writes a million rows: without forced writes it takes minutes, not a
    // quarter of an hour. Left as it is when the tool is not installed.
    if (fresh)
        QProcess::execute(QStringLiteral("gfix"),
                          {QStringLiteral("-write"), QStringLiteral("async"), path});
    db::Database db;
    db::ConnectParams params;
    params.database = path;
    db.attach(params);
    db::Transaction tr(db);
    if (fresh) {
        std::printf("Generating %d stocks, %d warehouses, %d movements in %s\n", kStocks, kDepots,
                    kMovements, qPrintable(path));
        generate(tr);
    }

    if (show) {
        core::session().WorkDate = kListDay;
        TStkListFrm window(tr);
        window.exec();
        tr.commit();
        return 0;
    }

    const int runs = 5;
    std::printf(
        "\nEngine settings from %s: ServerMode %s, DefaultDbCachePages %lld; this "
        "attachment's page cache: %s pages of %s bytes\n",
        qPrintable(engine_settings::engineRootFolder()),
        qPrintable(engine_settings::engineSetting("ServerMode")),
        static_cast<long long>(
            engine_settings::engineNumberSetting("DefaultDbCachePages").value_or(-1)),
        qPrintable(db::Query::scalar(tr, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM "
                                                        "MON$DATABASE"))
                       .toString()),
        qPrintable(db::Query::scalar(tr, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"))
                       .toString()));
    tr.commit();
    const QString allDepotsArg = stock::allDepots();
    const int depot = 7;
    platform::MemTable list;
    stocklist::defineFields(list);

    std::printf("\nStock list and on-hand, best of %d runs, list date %s\n", runs,
                qPrintable(kListDay.toString(Qt::ISODate)));
    platform::MemTable floorTable;
    stocklist::defineFields(floorTable);
    bool agree = true;
    // A ratio only where the floor built the list's own table, value for value.
    const auto compareLists = [&](const char* what) {
        const QString differs = difference(list, floorTable);
        if (differs.isEmpty())
            return true;
        std::printf("%-46s the floor's table differs from the list's (%s): no ratio\n", what,
                    qPrintable(differs));
        agree = false;
        return false;
    };
    const QVariantMap allParams{{QStringLiteral("T"), kListDay}};
    const double listAll = bestOf(runs, [&] { stocklist::load(tr, list, allDepotsArg, kListDay); });
    const double floorAll =
        bestOf(runs, [&] { floorList(tr, floorTable, QString::fromUtf8(kFloorAll), allParams); });
    if (compareLists("stock list, all warehouses"))
        report("stock list, all warehouses", listAll, floorAll);
    std::printf("  (%d rows listed)\n", list.recordCount());

    const QVariantMap oneParams{{QStringLiteral("T"), kListDay}, {QStringLiteral("D"), depot}};
    const double listOne =
        bestOf(runs, [&] { stocklist::load(tr, list, QString::number(depot), kListDay); });
    const double floorOne =
        bestOf(runs, [&] { floorList(tr, floorTable, QString::fromUtf8(kFloorOne), oneParams); });
    if (compareLists("stock list, one warehouse"))
        report("stock list, one warehouse", listOne, floorOne);
    {
        // What one more call of the one-warehouse list reads from the file once the cache is
        // as warm as the runs above left it: what the page cache's size decides.
        tr.commit();
        const auto before = pageCounts(db);
        stocklist::load(tr, list, QString::number(depot), kListDay);
        tr.commit();
        const auto after = pageCounts(db);
        std::printf("  (one call: %lld pages read from the file, %lld fetched)\n",
                    after.first - before.first, after.second - before.second);
    }

    // One stock's on-hand: the floor's difference is the program's figure for every probe.
    const auto onHandAgrees = [&](const char* what, const char* floorSql, int inDepot) {
        for (int i = 1; i <= 200; ++i) {
            const int stock = i * 47 % kStocks + 1;
            QVariantMap p{{QStringLiteral("S"), stock}, {QStringLiteral("T"), kListDay}};
            if (inDepot > 0)
                p.insert(QStringLiteral("D"), inDepot);
            const db::Decimal floorFigure =
                db::Decimal::fromVariant(db::Query::scalar(tr, QString::fromUtf8(floorSql), p));
            const db::Decimal program =
                (inDepot > 0 ? stock::stockSums(tr, stock, inDepot, kListDay)
                             : stock::stockSums(tr, stock, allDepotsArg, kListDay))
                    .onHand();
            if (floorFigure != program) {
                std::printf("%-46s stock %d: floor %s, program %s: no ratio\n", what, stock,
                            qPrintable(floorFigure.toCText()), qPrintable(program.toCText()));
                agree = false;
                return false;
            }
        }
        return true;
    };

    // One stock's on-hand: averaged over 200 stocks per run.
    const int probes = 200;
    const double sums = bestOf(runs, [&] {
        for (int i = 1; i <= probes; ++i)
            stock::stockSums(tr, i * 47 % kStocks + 1, allDepotsArg, kListDay);
    });
    const double floorSums = bestOf(runs, [&] {
        for (int i = 1; i <= probes; ++i)
            fetchAll(
                tr, QString::fromUtf8(kFloorStock),
                {{QStringLiteral("S"), i * 47 % kStocks + 1}, {QStringLiteral("T"), kListDay}});
    });
    if (onHandAgrees("one stock's on-hand at a date (per stock)", kFloorStock, 0))
        report("one stock's on-hand at a date (per stock)", sums / probes, floorSums / probes);
    const double sumsOne = bestOf(runs, [&] {
        for (int i = 1; i <= probes; ++i)
            stock::stockSums(tr, i * 47 % kStocks + 1, depot, kListDay);
    });
    const double floorSumsOne = bestOf(runs, [&] {
        for (int i = 1; i <= probes; ++i)
            fetchAll(tr, QString::fromUtf8(kFloorStockOne),
                     {{QStringLiteral("S"), i * 47 % kStocks + 1},
                      {QStringLiteral("T"), kListDay},
                      {QStringLiteral("D"), depot}});
    });
    if (onHandAgrees("one stock's on-hand in one warehouse", kFloorStockOne, depot))
        report("one stock's on-hand in one warehouse", sumsOne / probes, floorSumsOne / probes);

    {
        // What the process holds once the runs are done: the page cache is most of it.
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS") || line.startsWith("VmSize"))
                    std::printf("  (%s)\n", line.simplified().constData());
    }
    if (keep)
        std::printf("\nDatabase kept at %s\n", qPrintable(path));
    tr.commit();
    return agree ? 0 : 1;
}
