// Load harness: a busy shop on one Firebird server. N clerk processes save, in turn, 3-line
// sales invoices, collection receipts, warehouse entry slips and collections at sale ("Tahsil
// Et" after a quick sale) for as long as asked, all on the same hot rows (3 stocks, 2
// accounts, one series "A" per kind, "HS" for the collections at sale) and each taking the
// next number the way the windows propose it; a collection at sale is numbered by the
// program itself and is never to be refused. The server is a private one on the loopback
// interface, started as the tests start theirs; the database is a copy of the company
// template in the given folder (disk or a memory file system).
//
// Afterwards it counts, from what the clerks were told and what the database holds:
// attempts, committed, refused (with their messages), failed for another reason, lost
// (committed but not stored), duplicate numbers, refused but stored, documents not holding
// exactly the one taken number their row carries, taken numbers left without their document
// (any of these, or a collection at sale refused, breaks the number guarantee and the
// harness ends with exit code 1; so does any save that failed otherwise than by a refusal,
// and a clerk process that did not end cleanly); the save latency (p50/p99/max) of each
// kind; and whether `gfix -v -full` is clean and a `gbak -b` backup restores with `gbak -c`.
//
//   load_bench [--clerks N] [--seconds S] [--dir DIR]
//     defaults: 10 clerks, 60 s, DIR /var/tmp (use /dev/shm for a memory file system)
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/Receipts.h"
#include "finance/SaleCollectionPosting.h"
#include "stock/DepoHrkPosting.h"
#include "stock/StockKinds.h"
#include "support/FirebirdServer.h"
#include "trade/IrsFatPosting.h"
#include "trade/IrsFatStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

const QDate kDay(2026, 12, 14);
const QString kSeries = QStringLiteral("A");
const QStringList kKinds{QStringLiteral("invoice"), QStringLiteral("receipt"),
                         QStringLiteral("warehouse"), QStringLiteral("at-sale")};

QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

QString argText(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

int argValue(const QStringList& args, const QString& name, int fallback)
{
    return argText(args, name, QString::number(fallback)).toInt();
}

// The hot rows every clerk writes on.
void seed(db::Transaction& tr)
{
    db::Query::run(tr, QStringLiteral("INSERT INTO DEPO (REFNO, DEPOADI) VALUES (1, 'MERKEZ')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO CARI (REFNO, UNVANI) VALUES (1, 'ALICI 1')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO CARI (REFNO, UNVANI) VALUES (2, 'ALICI 2')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO STKBIRIM (REFNO, BIRIM) VALUES (1, 'ADET')"));
    for (int i = 1; i <= 3; ++i)
        db::Query::run(
            tr, QStringLiteral("INSERT INTO STOK (REFNO, STOKADI, BIRIMREFNO) VALUES (:R, :N, 1)"),
            {{QStringLiteral("R"), i}, {QStringLiteral("N"), QStringLiteral("STOK %1").arg(i)}});
    tr.commit();
}

// One attempt as the clerk saw it.
struct Attempt
{
    QString kind;
    QString outcome; // "committed", "refused", "failed"
    double number = 0;
    qint64 micros = 0;
    QString marker; // stored with the document, to find it afterwards
    QString message;
};

// Runs one save and notes how it ended for its clerk. A refusal is what a clerk is told when the
// save may not be made and leaves nothing behind: the program's own (core::RefusalError, such as
// "BU NOLU FATURA VAR..." when another clerk took the number after the window's check) or the
// table of taken numbers' (core::DocumentNumberTaken). Anything else is a save that failed, and
// fails the run.
template <typename Save> void tryToSave(Attempt& a, Save&& save)
{
    try {
        save();
        a.outcome = QStringLiteral("committed");
    } catch (const core::RefusalError& e) {
        a.outcome = QStringLiteral("refused");
        a.message = e.message();
    } catch (const core::DocumentNumberTaken& e) {
        a.outcome = QStringLiteral("refused");
        a.message = e.message();
    } catch (const db::DbError& e) {
        a.outcome = QStringLiteral("failed");
        a.message = e.message();
    } catch (const std::exception& e) {
        a.outcome = QStringLiteral("failed");
        a.message = QString::fromUtf8(e.what());
    }
}

trade::IrsFatDocument invoice(double number, int account, const QString& marker)
{
    trade::IrsFatDocument d;
    d.windowKind = stock::DocKind::SatisFaturasi;
    d.header.CARIREFNO = account;
    d.header.DEPOREFNO = 1;
    d.header.FATTARIHI = kDay;
    d.header.VADTAR = kDay;
    d.header.FATSERI = kSeries;
    d.header.FATNO = number;
    d.header.FATACK = marker;
    for (int i = 1; i <= 3; ++i) {
        trade::StoredLine l;
        l.STOKREFNO = i;
        l.MIKTAR = i;
        l.BFIYAT = 10;
        l.KDVORAN = 18.0;
        l.GS = 0.0;
        d.lines << l;
    }
    d.grandTotal = db::Decimal::fromHundredths(7080);
    return d;
}

Attempt saveInvoice(db::Transaction& tr, trade::IrsFatPosting& posting, int account,
                    const QString& marker)
{
    Attempt a;
    a.kind = kKinds[0];
    a.marker = marker;
    QElapsedTimer t;
    t.start();
    a.number = static_cast<double>(
        trade::IrsFatStore::nextNumber(tr, stock::DocKind::SatisFaturasi, kSeries).value_or(1));
    const trade::IrsFatDocument doc = invoice(a.number, account, marker);
    if (const auto refused = posting.duplicateNumber(doc)) {
        a.outcome = QStringLiteral("refused");
        a.message = refused->message;
    } else {
        tryToSave(a, [&] {
            try {
                posting.save(doc);
            } catch (const db::DbError& e) {
                // A number another clerk took is told in the invoice window's words.
                if (const auto refused =
                        trade::IrsFatPosting::duplicateNumberError(e, doc.windowKind))
                    throw core::RefusalError(*refused);
                throw;
            }
        });
    }
    a.micros = t.nsecsElapsed() / 1000;
    return a;
}

Attempt saveReceipt(db::Transaction& tr, int account, const QString& marker)
{
    Attempt a;
    a.kind = kKinds[1];
    a.marker = marker;
    QElapsedTimer t;
    t.start();
    a.number = finance::Receipts::nextNumber(tr, finance::LedgerDocKind::TahsilatMakbuzu, kSeries);
    finance::LedgerRow row;
    row.CARIREFNO = account;
    row.EVRAKTARIHI = kDay;
    row.EVRAKSERI = kSeries;
    row.EVRAKNO = a.number;
    row.ALACAK = 25;
    row.ACK = marker;
    tryToSave(a,
              [&] { finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu, row); });
    a.micros = t.nsecsElapsed() / 1000;
    return a;
}

Attempt saveWarehouseSlip(stock::DepoHrkPosting& posting, const QString& marker)
{
    Attempt a;
    a.kind = kKinds[2];
    a.marker = marker;
    QElapsedTimer t;
    t.start();
    a.number = static_cast<double>(posting.nextNumber(stock::DocKind::DepoGiris, kSeries));
    stock::DepoHrkDocument doc;
    doc.kind = stock::DocKind::DepoGiris;
    doc.header.EVRAKSERI = kSeries;
    doc.header.EVRAKNO = a.number;
    doc.header.EVRAKTARIHI = kDay;
    doc.header.HEDEFDEPO = 1;
    doc.header.ACK = marker;
    for (int i = 1; i <= 3; ++i) {
        stock::DepoHrkLine l;
        l.STOKREFNO = i;
        l.MIKTAR = i;
        l.BFIYAT = 5;
        doc.lines << l;
    }
    tryToSave(a, [&] { posting.save(doc); });
    a.micros = t.nsecsElapsed() / 1000;
    return a;
}

// The text a collection at sale stores, naming the sale it was made for.
QString atSaleText(const QString& marker)
{
    return QStringLiteral("Hız.Sat.Ft.N:") + marker + QStringLiteral("-1");
}

Attempt saveAtSale(db::Transaction& tr, finance::SaleCollectionPosting& posting, int account,
                   const QString& marker)
{
    Attempt a;
    a.kind = kKinds[3];
    a.marker = atSaleText(marker);
    finance::SaleCollectionRequest r;
    r.cariRefNo = account;
    r.docSeries = marker;
    r.docNo = QStringLiteral("1");
    r.cash = db::Decimal(25);
    QElapsedTimer t;
    t.start();
    int refNo = 0;
    tryToSave(a, [&] { refNo = posting.post(r).receiptRefNo; });
    a.micros = t.nsecsElapsed() / 1000;
    if (refNo > 0)
        a.number = db::Query::scalar(tr,
                                     QStringLiteral("SELECT EVRAKNO FROM CARIHAREKET WHERE "
                                                    "REFNO = :R"),
                                     {{QStringLiteral("R"), refNo}})
                       .toDouble();
    return a;
}

// A clerk process: saves until the time is up and writes one line per attempt.
int runClerk(const QStringList& args)
{
    const int clerk = argValue(args, QStringLiteral("--clerk"), 0);
    const int seconds = argValue(args, QStringLiteral("--seconds"), 60);
    QFile out(argText(args, QStringLiteral("--out"), {}));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    QTextStream stream(&out);
    db::ConnectParams p;
    p.database = argText(args, QStringLiteral("--database"), {});
    p.password = qEnvironmentVariable("LOAD_BENCH_PASSWORD");
    // A clerk posts after the login: each posting asks the session's user for its right.
    core::session().UserName = QStringLiteral("ADMIN");
    try {
        db::Database db;
        db.attach(p);
        db::Transaction tr(db);
        trade::IrsFatPosting invoices(tr, core::CompanySettingsRecord(), 0);
        stock::DepoHrkPosting slips(tr, false);
        finance::SaleCollectionPosting collections(tr);
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; clock.elapsed() < seconds * 1000LL; ++n) {
            const QString marker = QStringLiteral("K%1-%2").arg(clerk).arg(n);
            const int account = 1 + (n + clerk) % 2;
            Attempt a;
            switch ((n + clerk) % 4) {
            case 0:
                a = saveInvoice(tr, invoices, account, marker);
                break;
            case 1:
                a = saveReceipt(tr, account, marker);
                break;
            case 2:
                a = saveWarehouseSlip(slips, marker);
                break;
            default:
                a = saveAtSale(tr, collections, account, marker);
                break;
            }
            stream << a.kind << '\t' << a.outcome << '\t' << a.number << '\t' << a.micros << '\t'
                   << a.marker << '\t' << QString(a.message).replace('\n', ' ') << '\n';
        }
        tr.commit();
        db.detach();
    } catch (const std::exception& e) {
        stream << "clerk\tcrashed\t0\t0\t-\t" << QString::fromUtf8(e.what()).replace('\n', ' ')
               << '\n';
        return 1;
    }
    return 0;
}

QList<Attempt> readAttempts(const QString& path)
{
    QList<Attempt> all;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return all;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split('\t');
        if (parts.size() < 6)
            continue;
        Attempt a;
        a.kind = parts[0];
        a.outcome = parts[1];
        a.number = parts[2].toDouble();
        a.micros = parts[3].toLongLong();
        a.marker = parts[4];
        a.message = parts[5];
        all << a;
    }
    return all;
}

double percentile(QList<qint64> values, double q)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int i = std::min<int>(values.size() - 1, static_cast<int>(q * values.size()));
    return values[i] / 1000.0;
}

// The markers of the documents the database holds, per kind, and how many numbers of a kind
// more than one document holds.
struct Stored
{
    QHash<QString, QSet<QString>> markers;
    QHash<QString, int> duplicates;
    // Documents that do not hold exactly one taken number, the one their row carries.
    QHash<QString, int> claimsAmiss;
    int orphanNumbers = 0; // taken numbers whose document is not there
};

// Where the documents of a kind and their numbers are.
struct KindRows
{
    QString table;
    QString condition;
    QString seriesColumn;
    QString numberColumn;
};

const QMap<QString, KindRows>& kindRows()
{
    static const QMap<QString, KindRows> all{
        {kKinds[0],
         {QStringLiteral("IRSFAT"), QStringLiteral("D.TIPI = 'Satış Faturası'"),
          QStringLiteral("FATSERI"), QStringLiteral("FATNO")}},
        {kKinds[1],
         {QStringLiteral("CARIHAREKET"),
          QStringLiteral("D.EVRAKTIPI = 'Tahsilat Makbuzu' AND D.EVRAKSERI = 'A'"),
          QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO")}},
        {kKinds[2],
         {QStringLiteral("DEPOHRK"), QStringLiteral("D.TIPI = 'G'"), QStringLiteral("EVRAKSERI"),
          QStringLiteral("EVRAKNO")}},
        {kKinds[3],
         {QStringLiteral("CARIHAREKET"),
          QStringLiteral("D.EVRAKTIPI = 'Tahsilat Makbuzu' AND D.EVRAKSERI = 'HS'"),
          QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO")}},
    };
    return all;
}

// The documents of the kind whose taken numbers are not exactly the one their row carries.
QString claimsAmissSql(const KindRows& k)
{
    return QStringLiteral(
               "SELECT COUNT(*) FROM %1 D WHERE %2 AND ((SELECT COUNT(*) FROM EVRAKNUMARA N "
               "WHERE N.TABLO = '%1' AND N.EVRAKREFNO = D.REFNO) <> 1 OR NOT EXISTS (SELECT 1 "
               "FROM EVRAKNUMARA N WHERE N.TABLO = '%1' AND N.EVRAKREFNO = D.REFNO AND N.SERI = "
               "COALESCE(D.%3, '') AND N.EVRAKNO = D.%4))")
        .arg(k.table, k.condition, k.seriesColumn, k.numberColumn);
}

Stored readStored(db::Transaction& tr)
{
    Stored s;
    const QMap<QString, QString> markerSql{
        {kKinds[0], QStringLiteral("SELECT FATACK FROM IRSFAT WHERE TIPI = 'Satış Faturası'")},
        {kKinds[1], QStringLiteral("SELECT ACK FROM CARIHAREKET WHERE EVRAKTIPI = 'Tahsilat "
                                   "Makbuzu' AND EVRAKSERI = 'A'")},
        {kKinds[2], QStringLiteral("SELECT ACK FROM DEPOHRK WHERE TIPI = 'G'")},
        {kKinds[3], QStringLiteral("SELECT ACK FROM CARIHAREKET WHERE EVRAKTIPI = 'Tahsilat "
                                   "Makbuzu' AND EVRAKSERI = 'HS'")},
    };
    const QMap<QString, QString> duplicateSql{
        {kKinds[0], QStringLiteral("SELECT COUNT(*) FROM (SELECT FATSERI, FATNO FROM IRSFAT "
                                   "WHERE TIPI = 'Satış Faturası' GROUP BY 1, 2 HAVING COUNT(*) "
                                   "> 1)")},
        {kKinds[1], QStringLiteral("SELECT COUNT(*) FROM (SELECT EVRAKSERI, EVRAKNO FROM "
                                   "CARIHAREKET WHERE EVRAKTIPI = 'Tahsilat Makbuzu' AND "
                                   "EVRAKSERI = 'A' GROUP BY 1, 2 HAVING COUNT(*) > 1)")},
        {kKinds[2], QStringLiteral("SELECT COUNT(*) FROM (SELECT EVRAKSERI, EVRAKNO FROM DEPOHRK "
                                   "WHERE TIPI = 'G' GROUP BY 1, 2 HAVING COUNT(*) > 1)")},
        {kKinds[3], QStringLiteral("SELECT COUNT(*) FROM (SELECT EVRAKSERI, EVRAKNO FROM "
                                   "CARIHAREKET WHERE EVRAKTIPI = 'Tahsilat Makbuzu' AND "
                                   "EVRAKSERI = 'HS' GROUP BY 1, 2 HAVING COUNT(*) > 1)")},
    };
    for (const QString& kind : kKinds) {
        for (const QVariantMap& row : db::Query::rows(tr, markerSql[kind]))
            s.markers[kind].insert(row.first().toString());
        s.duplicates[kind] = db::Query::scalar(tr, duplicateSql[kind]).toInt();
        s.claimsAmiss[kind] = db::Query::scalar(tr, claimsAmissSql(kindRows()[kind])).toInt();
    }
    for (const QString& table :
         {QStringLiteral("IRSFAT"), QStringLiteral("CARIHAREKET"), QStringLiteral("DEPOHRK")})
        s.orphanNumbers +=
            db::Query::scalar(tr,
                              QStringLiteral("SELECT COUNT(*) FROM EVRAKNUMARA N WHERE N.TABLO = "
                                             "'%1' AND NOT EXISTS (SELECT 1 FROM %1 D WHERE "
                                             "D.REFNO = N.EVRAKREFNO)")
                                  .arg(table))
                .toInt();
    return s;
}

// Runs a Firebird tool; its exit code and what it printed.
int runTool(const QString& tool, const QStringList& args, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable(tool), args);
    if (!p.waitForStarted() || !p.waitForFinished(600000)) {
        *output = tool + QStringLiteral(" did not run");
        return -1;
    }
    *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int runShop(const QStringList& args)
{
    const int clerks = argValue(args, QStringLiteral("--clerks"), 10);
    const int seconds = argValue(args, QStringLiteral("--seconds"), 60);
    const QString folder = argText(args, QStringLiteral("--dir"), QStringLiteral("/var/tmp"));
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("load_bench-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return 2;
    }
    const QString path = dir.filePath(QStringLiteral("DONEM.GDB"));
    if (!QFile::copy(templatePath(), path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(templatePath()));
        return 2;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        // Seeded embedded, and closed before the server opens the file.
        db::Database db;
        db::ConnectParams p;
        p.database = path;
        db.attach(p);
        db::Transaction tr(db);
        seed(tr);
        db.detach();
    }
    FirebirdServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(error));
        return 2;
    }
    const QString remote = server.serverName() + QLatin1Char(':') + path;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOAD_BENCH_PASSWORD"), server.password());

    std::printf("load_bench: %d clerks, %d s, database in %s\n", clerks, seconds,
                qPrintable(folder));
    std::fflush(stdout);
    QList<QProcess*> processes;
    for (int c = 0; c < clerks; ++c) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--clerk"), QString::number(c), QStringLiteral("--seconds"),
                  QString::number(seconds), QStringLiteral("--database"), remote,
                  QStringLiteral("--out"), dir.filePath(QStringLiteral("clerk%1.txt").arg(c))});
        processes << p;
    }
    QList<Attempt> attempts;
    int crashed = 0;
    for (int c = 0; c < clerks; ++c) {
        QProcess* p = processes[c];
        p->waitForFinished(seconds * 1000 + 600000);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++crashed;
        attempts << readAttempts(dir.filePath(QStringLiteral("clerk%1.txt").arg(c)));
        delete p;
    }

    db::ConnectParams p;
    p.database = remote;
    p.password = server.password();
    Stored stored;
    {
        db::Database db;
        db.attach(p);
        db::Transaction tr(db);
        stored = readStored(tr);
        tr.commit();
        db.detach();
    }

    std::printf("%-10s %9s %9s %9s %7s %5s %10s %17s %11s %8s %8s %8s\n", "kind", "attempts",
                "committed", "refused", "failed", "lost", "duplicate", "refused-but-stored",
                "claims-off", "p50 ms", "p99 ms", "max ms");
    int broken = 0;
    int failedSaves = 0;
    QMap<QString, int> messages;
    for (const QString& kind : kKinds) {
        int n = 0, committed = 0, refused = 0, failed = 0, lost = 0, refusedStored = 0;
        QList<qint64> latency;
        for (const Attempt& a : attempts) {
            if (a.kind != kind)
                continue;
            ++n;
            latency << a.micros;
            const bool there = stored.markers[kind].contains(a.marker);
            if (a.outcome == QLatin1String("committed")) {
                ++committed;
                if (!there)
                    ++lost;
            } else {
                ++(a.outcome == QLatin1String("refused") ? refused : failed);
                // Counted by wording: the numbers named in them vary.
                QString wording = a.message;
                wording.replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("#"));
                messages[kind + QStringLiteral(": ") + wording] += 1;
                if (there)
                    ++refusedStored;
            }
        }
        std::printf("%-10s %9d %9d %9d %7d %5d %10d %17d %11d %8.1f %8.1f %8.1f\n",
                    qPrintable(kind), n, committed, refused, failed, lost, stored.duplicates[kind],
                    refusedStored, stored.claimsAmiss[kind], percentile(latency, 0.50),
                    percentile(latency, 0.99), percentile(latency, 1.0));
        broken += lost + stored.duplicates[kind] + refusedStored + stored.claimsAmiss[kind];
        failedSaves += failed;
    }
    // The program chose these numbers: a refusal would reach a clerk who never typed one.
    const auto atSaleRefused =
        std::count_if(attempts.begin(), attempts.end(), [](const Attempt& a) {
            return a.kind == kKinds[3] && a.outcome == QLatin1String("refused");
        });
    std::printf("collections at sale refused for their number: %lld\n",
                static_cast<long long>(atSaleRefused));
    std::printf("clerk processes that did not end cleanly: %d\n", crashed);
    std::printf("taken numbers whose document is not there: %d\n", stored.orphanNumbers);
    broken += static_cast<int>(atSaleRefused) + stored.orphanNumbers;
    // No number twice, no committed save missing, one taken number per document, and none of
    // the program's numbers refused to a clerk.
    std::printf("number guarantee: %s\n", broken == 0 ? "held" : "BROKEN");
    // Every save ended as its clerk was told: committed, or refused in the program's words. A
    // save that failed otherwise (an engine error, a lock no save should meet, a clerk process
    // that did not end) fails the run, whatever the numbers say.
    const int unfinished = failedSaves + crashed;
    std::printf("saves failed otherwise than refused: %d; every save committed or refused: %s\n",
                failedSaves, unfinished == 0 ? "yes" : "NO");
    for (auto m = messages.constBegin(); m != messages.constEnd(); ++m)
        std::printf("  %6d x %s\n", m.value(), qPrintable(m.key()));

    // No attachment is left: the checks see the database as the last clerk left it.
    const QStringList login{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                            QStringLiteral("-password"), server.password()};
    QString output;
    int code = runTool(QStringLiteral("gfix"),
                       QStringList{QStringLiteral("-v"), QStringLiteral("-full")} + login +
                           QStringList{remote},
                       &output);
    std::printf("gfix -v -full: exit %d%s%s\n", code, output.isEmpty() ? ", no findings" : ": ",
                qPrintable(output));
    const QString backup = dir.filePath(QStringLiteral("DONEM.FBK"));
    code =
        runTool(QStringLiteral("gbak"),
                QStringList{QStringLiteral("-b")} + login + QStringList{remote, backup}, &output);
    std::printf("gbak -b: exit %d %s\n", code, qPrintable(output));
    const QString restored =
        server.serverName() + QLatin1Char(':') + dir.filePath(QStringLiteral("RESTORED.GDB"));
    code =
        runTool(QStringLiteral("gbak"),
                QStringList{QStringLiteral("-c")} + login + QStringList{backup, restored}, &output);
    std::printf("gbak -c: exit %d %s\n", code, qPrintable(output));
    server.stop();
    return broken == 0 && unfinished == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--clerk")))
        return runClerk(args);
    return runShop(args);
}
