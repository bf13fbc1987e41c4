// Invoice posting benchmark: saves 20-line sales invoices through IrsFatPosting (header, 20
// movement rows, the ledger row, one unit of work each) against a copy of the company
// template, beside the floor: the same rows inserted by prepared statements prepared once,
// keys drawn inside the inserts, one commit per invoice. Measured twice: with the database
// on disk, where both sides mostly wait for the commit's sync, and on a memory file system,
// where what is left is the posting's own cost.
//
//   posting_bench [--saves N] [--rounds R] [--disk DIR] [--memory DIR]
//     defaults: 300 saves, best of 3 rounds, DIR /var/tmp and /dev/shm
#include "core/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockKinds.h"
#include "trade/IrsFatPosting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const int kLines = 20;
const QDate kDay(2026, 12, 14);

QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

struct Seed
{
    int depot = 0;
    int account = 0;
    QList<int> stocks;
};

Seed seed(Transaction& tr)
{
    Seed s;
    s.depot = 1;
    s.account = 1;
    Query::run(tr, QStringLiteral("INSERT INTO DEPO (REFNO, DEPOADI) VALUES (1, 'MERKEZ')"));
    Query::run(tr, QStringLiteral("INSERT INTO CARI (REFNO, UNVANI) VALUES (1, 'ALICI')"));
    Query::run(tr, QStringLiteral("INSERT INTO STKBIRIM (REFNO, BIRIM) VALUES (1, 'ADET')"));
    for (int i = 1; i <= kLines; ++i) {
        Query::run(
            tr,
            QStringLiteral("INSERT INTO STOK (REFNO, STOKADI, BIRIMREFNO) VALUES (:R, :N, "
                           "1)"),
            {{QStringLiteral("R"), i}, {QStringLiteral("N"), QStringLiteral("STOK %1").arg(i)}});
        s.stocks << i;
    }
    tr.commit();
    return s;
}

IrsFatDocument invoice(const Seed& s, double number)
{
    IrsFatDocument d;
    d.windowKind = stockkind::satisFaturasi();
    d.header.CARIREFNO = s.account;
    d.header.DEPOREFNO = s.depot;
    d.header.FATTARIHI = kDay;
    d.header.VADTAR = kDay;
    d.header.FATSERI = QStringLiteral("A");
    d.header.FATNO = number;
    for (int i = 0; i < kLines; ++i) {
        StoredLine l;
        l.STOKREFNO = s.stocks[i];
        l.MIKTAR = 1 + i % 5;
        l.BFIYAT = Decimal::fromHundredths(1050) + i;
        l.KDVORAN = 18.0;
        l.GS = 0.0;
        d.lines << l;
    }
    d.grandTotal = Decimal::fromHundredths(123456);
    return d;
}

double postingRun(Transaction& tr, const Seed& s, int saves, double& number)
{
    IrsFatPosting posting(tr, CompanySettingsRecord(), 0);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i)
        posting.save(invoice(s, ++number));
    return t.nsecsElapsed() / 1e6;
}

double floorRun(Transaction& tr, const Seed& s, int saves, double& number)
{
    Query header(tr);
    header.prepare(QStringLiteral(
        "INSERT INTO IRSFAT (REFNO, TIPI, CARIREFNO, FATTARIHI, FATSERI, FATNO, ISKONTO, TOPE, "
        "DEPOREFNO, VADTAR) VALUES (GEN_ID(IRSFAT_REFGEN, 1), :TIPI, :CARI, :TARIH, :SERI, :NO, "
        "0, 'P', :DEPO, :TARIH) RETURNING REFNO"));
    Query line(tr);
    line.prepare(QStringLiteral(
        "INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, EVRAKTARIHI, "
        "EVRAKREFNO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, GS, ISKONTO) VALUES "
        "(GEN_ID(STKHAREKET_REFGEN, 1), :TIPI, :EVRAKTIPI, :SERI, :NO, :TARIH, :DOC, :DEPO, "
        ":STOK, :MIKTAR, :BFIYAT, :KDV, 0, 0)"));
    Query ledger(tr);
    ledger.prepare(QStringLiteral(
        "INSERT INTO CARIHAREKET (REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, "
        "EVRAKNO, BORC, ALACAK, ACK, EVRAKREFNO) VALUES (GEN_ID(CARIHAREKET_REFGEN, 1), :CARI, "
        "'B', :EVRAKTIPI, :TARIH, :SERI, :NO, :BORC, 0, :ACK, :DOC)"));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i) {
        const IrsFatDocument d = invoice(s, ++number);
        const QString kind = d.windowKind;
        header.bind({{QStringLiteral("TIPI"), kind},
                     {QStringLiteral("CARI"), s.account},
                     {QStringLiteral("TARIH"), kDay},
                     {QStringLiteral("SERI"), d.header.FATSERI},
                     {QStringLiteral("NO"), d.header.FATNO},
                     {QStringLiteral("DEPO"), s.depot}});
        header.exec();
        const int doc = header.value(0).toInt();
        for (const StoredLine& l : d.lines) {
            line.bind({{QStringLiteral("TIPI"), stockkind::out()},
                       {QStringLiteral("EVRAKTIPI"), kind},
                       {QStringLiteral("SERI"), d.header.FATSERI},
                       {QStringLiteral("NO"), d.header.FATNO},
                       {QStringLiteral("TARIH"), kDay},
                       {QStringLiteral("DOC"), doc},
                       {QStringLiteral("DEPO"), s.depot},
                       {QStringLiteral("STOK"), l.STOKREFNO},
                       {QStringLiteral("MIKTAR"), l.MIKTAR.toVariant()},
                       {QStringLiteral("BFIYAT"), l.BFIYAT.toVariant()},
                       {QStringLiteral("KDV"), l.KDVORAN}});
            line.exec();
        }
        ledger.bind(
            {{QStringLiteral("CARI"), s.account},
             {QStringLiteral("EVRAKTIPI"), kind},
             {QStringLiteral("TARIH"), kDay},
             {QStringLiteral("SERI"), d.header.FATSERI},
             {QStringLiteral("NO"), d.header.FATNO},
             {QStringLiteral("BORC"), d.grandTotal.toVariant()},
             {QStringLiteral("ACK"), IrsFatPosting::ledgerText(d.header.FATSERI, d.header.FATNO)},
             {QStringLiteral("DOC"), doc}});
        ledger.exec();
        tr.commitRetaining();
    }
    return t.nsecsElapsed() / 1e6;
}

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

struct Figures
{
    double posting = 0;
    double floor = 0;
};

// Both sides on a fresh copy of the template in the folder, the best of the rounds.
bool measure(const QString& folder, int saves, int rounds, Figures& out)
{
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("posting_bench-XXXXXX")));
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
    Database db;
    ConnectParams p;
    p.database = path;
    db.attach(p);
    {
        Transaction tr(db);
        const Seed s = seed(tr);
        double number = 0;
        // Warm-up: caches, prepared plans and the first pages of the tables.
        postingRun(tr, s, 20, number);
        floorRun(tr, s, 20, number);
        out.posting = out.floor = 1e18;
        for (int r = 0; r < rounds; ++r) {
            out.posting = std::min(out.posting, postingRun(tr, s, saves, number));
            out.floor = std::min(out.floor, floorRun(tr, s, saves, number));
        }
        tr.commit();
    }
    db.detach();
    return true;
}

void report(const char* where, const Figures& f, int saves)
{
    std::printf("%-28s posting %8.1f ms (%6.3f ms per save)   floor %8.1f ms (%6.3f ms per "
                "save)   ratio %5.2f\n",
                where, f.posting, f.posting / saves, f.floor, f.floor / saves, f.posting / f.floor);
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
    const int saves = argValue(args, QStringLiteral("--saves"), 300);
    const int rounds = argValue(args, QStringLiteral("--rounds"), 3);
    const QString disk = argText(args, QStringLiteral("--disk"), QStringLiteral("/var/tmp"));
    const QString memory = argText(args, QStringLiteral("--memory"), QStringLiteral("/dev/shm"));

    std::printf("%d saves of a %d-line sales invoice, best of %d rounds\n", saves, kLines, rounds);
    Figures onDisk;
    Figures inMemory;
    if (!measure(disk, saves, rounds, onDisk))
        return 1;
    report(qPrintable(QStringLiteral("on disk (%1)").arg(disk)), onDisk, saves);
    if (!measure(memory, saves, rounds, inMemory))
        return 1;
    report(qPrintable(QStringLiteral("in memory (%1)").arg(memory)), inMemory, saves);
    return 0;
}
