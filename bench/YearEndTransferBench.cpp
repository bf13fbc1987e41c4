// Year-end transfer benchmark: an old period with 10,000 stock cards, 20 warehouses,
// 1,000,000 stock movements, 50,000 accounts with 200,000 ledger rows (a tenth in dollars at
// the day's rate) and 5,000 expense accruals, carried into a fresh copy of the company
// template with every balance option on (YearEndTransfer::run), beside the floor: the same
// tables copied by prepared inserts (the cards and accounts with their keys), the same
// quantities summed by one grouped statement and the same account balances (foreign rows
// converted exactly and rounded once each, as the program does) written as the same number
// of rows, in one transaction. The ratio is printed only when the floor's quantities and
// balances are the transfer's; what the floor leaves out is listed in docs/performance.md.
// Measured with both databases on disk and on a memory file system.
//
// The transfer's time per step is printed under its ratio, the largest first (the run's end,
// from the last step's last row to the completion text, apart).
//
//   yearend_bench [--movements N] [--disk DIR] [--memory DIR]
//     defaults: 1000000 movements (and a fifth as many ledger rows), /var/tmp and /dev/shm
#include "admin/YearEndTransfer.h"
#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const int kStocks = 10000;
const int kDepots = 20;
// The size of the old period: --movements sets the movements, the ledger rows are a fifth.
int kMovements = 1000000;
const int kAccounts = 50000;
int kLedgerRows = 200000;
const QDate kFirstDay(2026, 1, 1);

QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

void runBlock(db::Transaction& tr, const QString& sql)
{
    db::Query q(tr);
    q.prepareRaw(sql);
    q.exec();
    tr.commit();
}

// Everything is made inside the server by EXECUTE BLOCK, in chunks.
void generate(db::Transaction& tr)
{
    runBlock(
        tr,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
            "INSERT INTO DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) VALUES (1, 'TL', 'TL', 'E'); "
            "INSERT INTO DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) VALUES (2, 'USD', 'USD', 'E'); "
            "INSERT INTO CRTIP (REFNO, TIPI) VALUES (1, 'MÜŞTERİ'); "
            "INSERT INTO STKBIRIM (REFNO, BIRIM) VALUES (1, 'ADET'); "
            "INSERT INTO GIDERGRP (REFNO, GRUPADI) VALUES (1, 'GENEL'); "
            "WHILE (I <= 365) DO BEGIN "
            "  INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) "
            "  VALUES (DATEADD(:I - 1 DAY TO DATE '%3'), 2, 30 + :I / 100.0); I = I + 1; "
            "END "
            "I = 1; WHILE (I <= 100) DO BEGIN "
            "  INSERT INTO GIDERKALEM (REFNO, GREFNO, KALEMADI) VALUES (:I, 1, 'KALEM ' || :I); "
            "  I = I + 1; "
            "END "
            "I = 1; WHILE (I <= %1) DO BEGIN "
            "  INSERT INTO DEPO (REFNO, DEPOADI) VALUES (:I, 'DEPO ' || :I); I = I + 1; "
            "END "
            "I = 1; WHILE (I <= %2) DO BEGIN "
            "  INSERT INTO STOK (REFNO, STOKADI, BIRIMREFNO) VALUES (:I, 'STOK ' || :I, 1); "
            "  I = I + 1; "
            "END "
            "I = 1; WHILE (I <= 5000) DO BEGIN "
            "  INSERT INTO GIDERHRK (REFNO, GIDERREFNO, GIDERGRPREFNO, TARIH, TUTAR) "
            "  VALUES (:I, MOD(:I, 100) + 1, 1, DATE '%3', MOD(:I, 97) + 1); I = I + 1; "
            "END "
            "END")
            .arg(kDepots)
            .arg(kStocks)
            .arg(kFirstDay.toString(Qt::ISODate)));
    runBlock(tr, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                "WHILE (I <= %1) DO BEGIN "
                                "  INSERT INTO CARI (REFNO, TIPREFNO, UNVANI, IL) "
                                "  VALUES (:I, 1, 'CARİ ' || :I, 'İSTANBUL'); I = I + 1; "
                                "END END")
                     .arg(kAccounts));
    runBlock(tr, QStringLiteral(
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE T DATE; BEGIN "
                     "WHILE (I <= %1) DO BEGIN "
                     "  T = DATEADD(MOD(I * 13, 365) DAY TO DATE '%3'); "
                     "  INSERT INTO CARIHAREKET (REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, "
                     "    BORC, ALACAK, EVRAKREFNO, DVZREFNO) VALUES (:I, MOD(:I, %2) + 1, "
                     "    IIF(MOD(:I, 3) = 0, 'A', 'B'), 'Açılış Fişi', :T, "
                     "    IIF(MOD(:I, 3) = 0, 0, MOD(:I, 500) + 0.25), "
                     "    IIF(MOD(:I, 3) = 0, MOD(:I, 700) + 0.5, 0), :I, "
                     "    IIF(MOD(:I, 10) = 0, 2, NULL)); "
                     "  I = I + 1; "
                     "END END")
                     .arg(kLedgerRows)
                     .arg(kAccounts)
                     .arg(kFirstDay.toString(Qt::ISODate)));
    const int chunk = 100000;
    for (int start = 1; start <= kMovements; start += chunk) {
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
                     "      EVRAKREFNO, KABULDEPO, STOKREFNO, MIKTAR, BFIYAT, ISKONTO) "
                     "    VALUES (:I, 'G', 'Alış Faturası', :I, :T, :I, :D1, :S, "
                     "      MOD(:I, 20) + 1, 10 + MOD(:I, 9), MOD(:I, 3) * 5); "
                     "  ELSE IF (K < 85) THEN "
                     "    INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKNO, EVRAKTARIHI, "
                     "      EVRAKREFNO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, EMIKTAR) "
                     "    VALUES (:I, 'Ç', 'Satış Faturası', :I, :T, :I, :D1, :S, "
                     "      MOD(:I, 7) + 1, 15, IIF(MOD(:I, 50) = 0, 1, 0)); "
                     "  ELSE "
                     "    INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKNO, EVRAKTARIHI, "
                     "      EVRAKREFNO, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR) "
                     "    VALUES (:I, 'S', 'Depolar Arası Sevk', :I, :T, :I, :D2, :D1, :S, "
                     "      MOD(:I, 5) + 1); "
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
    std::printf("\n");
    for (const QVariantMap& r :
         db::Query::rows(tr, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS N FROM RDB$INDICES "
                                            "WHERE RDB$SYSTEM_FLAG = 0")))
        db::Query::run(tr, QStringLiteral("SET STATISTICS INDEX %1").arg(r["N"].toString()));
    tr.commit();
}

bool copyTemplate(const QString& path)
{
    QFile::remove(path);
    if (!QFile::copy(templatePath(), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// The floor: the same copies and the same balances by the plainest statements. Its parts'
// times go to `parts`, to set beside the transfer's steps.
void floorRun(db::Transaction& source, db::Transaction& target,
              QList<std::pair<QString, double>>& parts)
{
    QElapsedTimer part;
    part.start();
    const auto partDone = [&](const char* what) {
        parts.append({QString::fromUtf8(what), part.nsecsElapsed() / 1e9});
        part.restart();
    };
    auto copy = [&](const QString& table, const QString& columns) {
        const QStringList cols = columns.split(QStringLiteral(", "));
        QStringList params;
        for (const QString& c : cols)
            params << QLatin1Char(':') + c;
        db::Query read(source, QStringLiteral("select %1 from %2").arg(columns, table));
        db::Query write(target);
        write.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, columns, params.join(QStringLiteral(", "))));
        read.exec();
        while (read.next()) {
            write.bind(read.row());
            write.exec();
        }
    };
    copy(QStringLiteral("DEPO"), QStringLiteral("REFNO, DEPOADI"));
    copy(QStringLiteral("DOVIZTIP"), QStringLiteral("REFNO, ADI, KISALTMA, AKTIF"));
    db::Query::run(target, QStringLiteral("delete from CRTIP"));
    copy(QStringLiteral("CRTIP"), QStringLiteral("REFNO, TIPI"));
    copy(QStringLiteral("STKBIRIM"), QStringLiteral("REFNO, BIRIM"));
    copy(QStringLiteral("STOK"), QStringLiteral("REFNO, STOKADI, BIRIMREFNO"));
    // The accounts with every column the transfer carries: 50,000 rows of 20 columns weigh
    // more than all the other copies together.
    copy(QStringLiteral("CARI"),
         QStringLiteral("REFNO, TIPREFNO, UNVANI, YETKILI, ADRES, ILCE, IL, TEL1, TEL2, FAX, GSM, "
                        "EMAIL, VERDAIRESI, VERGINO, ACK, GRUPREFNO, NETKULADI, NETPAROLA, "
                        "CARIWEB, CPARABR"));
    copy(QStringLiteral("GIDERGRP"), QStringLiteral("REFNO, GRUPADI"));
    copy(QStringLiteral("GIDERKALEM"), QStringLiteral("REFNO, GREFNO, KALEMADI"));
    partDone("copies of the cards, accounts and reference tables");

    // Balances: one grouped statement each, written as rows.
    db::Query line(target);
    line.prepare(QStringLiteral(
        "insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, KABULDEPO, STOKREFNO, MIKTAR, EVRAKREFNO) "
        "values (gen_id(STKHAREKET_REFGEN, 1), 'G', 'Depo Giriş Fişi', :D, :S, :Q, 1)"));
    db::Query onHand(
        source,
        QStringLiteral("select S, D, sum(Q) from (select STOKREFNO S, KABULDEPO D, MIKTAR Q "
                       "from STKHAREKET where TIPI in ('G', 'S') union all select STOKREFNO, "
                       "VERENDEPO, -MIKTAR from STKHAREKET where TIPI in ('Ç', 'S')) "
                       "group by S, D having sum(Q) > 0"));
    onHand.exec();
    while (onHand.next()) {
        line.bind({{QStringLiteral("S"), onHand.value(0)},
                   {QStringLiteral("D"), onHand.value(1)},
                   {QStringLiteral("Q"), onHand.value(2)}});
        line.exec();
    }
    partDone("stock balances summed and written");
    // Account balances as the program figures them: each foreign row converted at its day's
    // rate exactly and rounded once to hundredths, the base rows summed by the server.
    QMap<int, qint64> balance;
    db::Query base(source,
                   QStringLiteral("select CARIREFNO, sum(ALACAK), sum(BORC) from CARIHAREKET "
                                  "where DVZREFNO is null or DVZREFNO = 1 group by CARIREFNO"));
    base.exec();
    while (base.next())
        balance[base.value(0).toInt()] += db::Decimal::fromVariant(base.value(1)).scaled(2) -
                                          db::Decimal::fromVariant(base.value(2)).scaled(2);
    db::Query foreign(source, QStringLiteral("select H.CARIREFNO, H.ALACAK, H.BORC, K.SATIS from "
                                             "CARIHAREKET H join DOVIZKUR K on K.TARIH = "
                                             "H.EVRAKTARIHI and K.DOVIZREFNO = H.DVZREFNO where "
                                             "H.DVZREFNO <> 1"));
    foreign.exec();
    while (foreign.next()) {
        const db::Rate rate = db::Rate::fromVariant(foreign.value(3));
        const auto converted = [&rate](const QVariant& amount) {
            return db::Decimal::mulDiv(db::Decimal::fromVariant(amount), rate, db::Rate(1), 2)
                .scaled(2);
        };
        balance[foreign.value(0).toInt()] +=
            converted(foreign.value(1)) - converted(foreign.value(2));
    }
    db::Query ledger(target);
    ledger.prepare(QStringLiteral(
        "insert into CARIHAREKET (REFNO, CARIREFNO, TIPI, EVRAKTIPI, BORC, ALACAK, EVRAKREFNO) "
        "values (gen_id(CARIHAREKET_REFGEN, 1), :C, :T, 'Açılış Fişi', :D, :A, -2)"));
    for (auto it = balance.constBegin(); it != balance.constEnd(); ++it) {
        if (it.value() == 0)
            continue;
        const db::Decimal amount = db::Decimal::fromHundredths(std::llabs(it.value()));
        ledger.bind(
            {{QStringLiteral("C"), it.key()},
             {QStringLiteral("T"), it.value() < 0 ? QStringLiteral("B") : QStringLiteral("A")},
             {QStringLiteral("D"), it.value() < 0 ? amount.toVariant() : QVariant(0)},
             {QStringLiteral("A"), it.value() < 0 ? QVariant(0) : amount.toVariant()}});
        ledger.exec();
    }
    partDone("account balances figured and written");
    target.commit();
    partDone("commit");
}

// The time from the start of the run to its first status text.
const char* const kBeforeFirstStep = "(the check before the first step: the account balances)";
// The time from the last step's last progress report to the completion text: the run's end
// (number claims, generators, the commit), which belongs to no step of its own.
const char* const kAfterLastStep = "(after the last step: number claims, generators, commit)";

struct Figures
{
    double transfer = 0;
    double floor = 0;
    QString differs; // where the floor's figures are not the transfer's; empty when they are
    // The transfer's time per step, by its status text in the order they ran (the last step
    // holds the number claims, the generators and the commit after it).
    QList<std::pair<QString, double>> steps;
    QList<std::pair<QString, double>> floorParts;
};

// The figures the floor writes, as "a|b|c" texts in a fixed order: the quantity carried per
// card and warehouse, the balance carried per account (credit - debit).
QStringList carriedFigures(const QString& path)
{
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    db.attach(p);
    QStringList out;
    {
        db::Transaction tr(db);
        for (const QString& sql :
             {QStringLiteral(
                  "select 'S', STOKREFNO, KABULDEPO, cast(sum(MIKTAR) as numeric(18, 4)) "
                  "from STKHAREKET group by STOKREFNO, KABULDEPO order by 2, 3"),
              QStringLiteral("select 'C', CARIREFNO, cast(sum(ALACAK - BORC) as numeric(18, 2)) "
                             "from CARIHAREKET group by CARIREFNO order by 2")}) {
            db::Query q(tr, sql);
            q.exec();
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.columnCount(); ++c)
                    cells << q.value(c).toString();
                out << cells.join(QLatin1Char('|'));
            }
        }
        tr.commit();
    }
    db.detach();
    return out;
}

QString firstDifference(const QStringList& transfer, const QStringList& floor)
{
    for (int i = 0; i < std::min(transfer.size(), floor.size()); ++i)
        if (transfer[i] != floor[i])
            return QStringLiteral("transfer %1, floor %2").arg(transfer[i], floor[i]);
    if (transfer.size() != floor.size())
        return QStringLiteral("%1 figures against %2").arg(transfer.size()).arg(floor.size());
    return {};
}

Figures measure(const QString& folder)
{
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("yearend-XXXXXX")));
    const QString sourcePath = dir.filePath(QStringLiteral("2026.GDB"));
    const QString targetPaths[] = {dir.filePath(QStringLiteral("2027.GDB")),
                                   dir.filePath(QStringLiteral("2027-FLOOR.GDB"))};
    Figures f;
    if (!dir.isValid() || !copyTemplate(sourcePath)) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(folder));
        return f;
    }
    QProcess::execute(QStringLiteral("gfix"),
                      {QStringLiteral("-write"), QStringLiteral("async"), sourcePath});
    db::Database source;
    db::ConnectParams sp;
    sp.database = sourcePath;
    source.attach(sp);
    db::Transaction sourceTr(source);
    std::printf("Generating in %s\n", qPrintable(folder));
    generate(sourceTr);

    for (int round = 0; round < 2; ++round) {
        const bool floorRound = round == 1;
        copyTemplate(targetPaths[round]);
        db::Database target;
        db::ConnectParams tp;
        tp.database = targetPaths[round];
        target.attach(tp);
        db::Transaction targetTr(target);
        QElapsedTimer timer;
        timer.start();
        if (floorRound) {
            floorRun(sourceTr, targetTr, f.floorParts);
            f.floor = timer.elapsed() / 1000.0;
        } else {
            ravon::YearEndOptions o;
            o.transferDate = QDate(2027, 1, 1);
            o.stockOption = 1;
            o.accountOption = 1;
            // Each step's time: from its status text to the next one.
            // The run's check figures the account balances before the first step's text.
            QElapsedTimer stepTimer;
            stepTimer.start();
            f.steps.append({QString::fromUtf8(kBeforeFirstStep), 0.0});
            // Seconds into each step at its last progress report (its last row).
            QList<double> lastProgress{0.0};
            ravon::YearEndProgress progress;
            progress.status = [&](const QString& status) {
                f.steps.last().second = stepTimer.nsecsElapsed() / 1e9;
                f.steps.append({status, 0.0});
                lastProgress.append(0.0);
                stepTimer.start();
            };
            progress.progress = [&](qint64, qint64) {
                lastProgress.last() = stepTimer.nsecsElapsed() / 1e9;
            };
            ravon::YearEndTransfer(sourceTr, targetTr, o, progress).run();
            // The last step before the completion text ends at its last row; the rest is the
            // run's end, set beside the floor's commit.
            if (f.steps.size() >= 2) {
                const qsizetype last = f.steps.size() - 2;
                const double rows = lastProgress.at(last);
                const double end = f.steps.at(last).second - rows;
                f.steps[last].second = rows;
                f.steps.insert(last + 1, {QString::fromUtf8(kAfterLastStep), end});
            }
            f.transfer = timer.elapsed() / 1000.0;
        }
        sourceTr.commit();
        target.detach();
    }
    source.detach();
    f.differs = firstDifference(carriedFigures(targetPaths[0]), carriedFigures(targetPaths[1]));
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&args](const QString& name, const QString& fallback) {
        const int i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString disk = option(QStringLiteral("--disk"), QStringLiteral("/var/tmp"));
    const QString memory = option(QStringLiteral("--memory"), QStringLiteral("/dev/shm"));
    kMovements =
        std::max(1000, option(QStringLiteral("--movements"), QStringLiteral("1000000")).toInt());
    kLedgerRows = kMovements / 5;
    std::printf("old period: %d movements, %d ledger rows\n", kMovements, kLedgerRows);
    bool agree = true;
    for (const QString& folder : {disk, memory}) {
        const Figures f = measure(folder);
        // A ratio only where the floor carried the transfer's quantities and balances.
        if (!f.differs.isEmpty()) {
            std::printf("%-10s transfer %.2f s  floor %.2f s  the figures differ (%s): no ratio\n",
                        qPrintable(folder), f.transfer, f.floor, qPrintable(f.differs));
            agree = false;
            continue;
        }
        std::printf("%-10s transfer %.2f s  floor %.2f s  ratio %.2f\n", qPrintable(folder),
                    f.transfer, f.floor, f.floor > 0 ? f.transfer / f.floor : 0.0);
        // The steps of the transfer by their status text (a text shown once per warehouse
        // sums its times), largest first.
        QList<std::pair<QString, std::pair<double, int>>> steps;
        for (const auto& [text, seconds] : f.steps) {
            auto same = std::find_if(steps.begin(), steps.end(),
                                     [&](const auto& step) { return step.first == text; });
            if (same == steps.end())
                steps.append({text, {seconds, 1}});
            else {
                same->second.first += seconds;
                ++same->second.second;
            }
        }
        std::sort(steps.begin(), steps.end(),
                  [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        for (const auto& [text, time] : steps)
            if (time.first >= 0.005)
                std::printf("    %7.2f s  %s (%d x)\n", time.first, qPrintable(text), time.second);
        std::printf("  the floor's parts:\n");
        for (const auto& [text, seconds] : f.floorParts)
            std::printf("    %7.2f s  %s\n", seconds, qPrintable(text));
        // Each part of the floor beside the steps of the transfer that do that work: the
        // stock balances (figured, then written as the carry-over entry slips), the account
        // balances, and the copies (every other step, and the run's end with its commit beside
        // the floor's commit).
        const auto stepTime = [&](const QStringList& texts, bool others) {
            double sum = 0;
            for (const auto& [text, seconds] : f.steps)
                if (texts.contains(text) != others)
                    sum += seconds;
            return sum;
        };
        const QStringList stockSteps{
            QStringLiteral("Stok Bakiyeleri ve Maliyetleri Hesaplanıyor"),
            QStringLiteral("Stok Devri İçin Depo Giriş Fişi Oluşturuluyor")};
        const QStringList accountSteps{
            QStringLiteral("Cari Bakiyeleri Hesaplanıyor ve Devrediliyor"),
            QString::fromUtf8(kBeforeFirstStep)};
        const auto floorPart = [&](int i) {
            return i < f.floorParts.size() ? f.floorParts[i].second : 0.0;
        };
        const struct
        {
            const char* name;
            double transfer;
            double floor;
        } parts[] = {
            {"stock balances", stepTime(stockSteps, false), floorPart(1)},
            {"account balances", stepTime(accountSteps, false), floorPart(2)},
            {"copies and the rest", stepTime(stockSteps + accountSteps, true),
             floorPart(0) + floorPart(3)},
        };
        double largest = 0;
        for (const auto& part : parts) {
            const double ratio = part.floor > 0 ? part.transfer / part.floor : 0.0;
            largest = std::max(largest, ratio);
            std::printf("  %-20s transfer %6.2f s  floor %6.2f s  ratio %.2f\n", part.name,
                        part.transfer, part.floor, ratio);
        }
        std::printf("  largest part ratio %.2f\n", largest);
    }
    return agree ? 0 : 1;
}
