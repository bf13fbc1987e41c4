// Invoice posting benchmark: saves 20-line sales invoices through IrsFatPosting (header, 20
// movement rows, the ledger row, one unit of work each) against a copy of the company
// template, beside the floor: the same rows (the number's claim too) inserted by statements
// prepared once, keys drawn inside the inserts, one commit per invoice; the ratio is printed
// only when one floor save adds the rows of one posting save to every table. Measured twice: with
// the database on disk, where both sides mostly wait for the commit's sync, and on a memory file
// system, where what is left is the posting's own cost.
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
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Sets both the STOK rows seed() inserts and the lines invoice() builds. invoice() indexes
// Seed::stocks with it, so the two loops have to keep sharing this one count.
const int kLines = 20;
const QDate kDay(2026, 12, 14);

// A non-empty RAVO_PROGRAM_DIR in the environment wins over the folder compiled in under the same
// name; an empty variable counts as unset.
QString templatePath()
{
    const QString fromEnv = qEnvironmentVariable("RAVO_PROGRAM_DIR");
    const QString dir = fromEnv.isEmpty() ? QStringLiteral(RAVO_PROGRAM_DIR) : fromEnv;
    return QDir(dir).filePath(QStringLiteral("CFG/SABLON.GDB"));
}

// The keys the invoices refer to. seed() chooses them itself, so they are known without reading
// anything back.
struct Seed
{
    int depot = 0;
    int account = 0;
    QList<int> stocks;
};

Seed seed(db::Transaction& tr)
{
    Seed s;
    s.depot = 1;
    s.account = 1;
    db::Query::run(tr, QStringLiteral("INSERT INTO DEPO (REFNO, DEPOADI) VALUES (1, 'MERKEZ')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO CARI (REFNO, UNVANI) VALUES (1, 'ALICI')"));
    db::Query::run(tr, QStringLiteral("INSERT INTO STKBIRIM (REFNO, BIRIM) VALUES (1, 'ADET')"));
    for (int i = 1; i <= kLines; ++i) {
        db::Query::run(
            tr,
            QStringLiteral("INSERT INTO STOK (REFNO, STOKADI, BIRIMREFNO) VALUES (:R, :N, "
                           "1)"),
            {{QStringLiteral("R"), i}, {QStringLiteral("N"), QStringLiteral("STOK %1").arg(i)}});
        s.stocks << i;
    }
    // Committed before any measuring, so the seed rows are not part of the first save's unit of
    // work. measure() goes on with the same transaction object.
    tr.commit();
    return s;
}

// Apart from the number, two calls with the same seed give the same document, so the posting and
// the floor are handed equal work.
trade::IrsFatDocument invoice(const Seed& s, double number)
{
    trade::IrsFatDocument d;
    d.windowKind = stock::DocKind::SatisFaturasi;
    d.header.CARIREFNO = s.account;
    d.header.DEPOREFNO = s.depot;
    d.header.FATTARIHI = kDay;
    d.header.VADTAR = kDay;
    d.header.FATSERI = QStringLiteral("A");
    d.header.FATNO = number;
    for (int i = 0; i < kLines; ++i) {
        trade::StoredLine l;
        l.STOKREFNO = s.stocks[i];
        l.MIKTAR = 1 + i % 5;
        l.BFIYAT = db::Decimal::fromHundredths(1050) + i;
        l.KDVORAN = 18.0;
        l.GS = 0.0;
        d.lines << l;
    }
    // A fixed 1234.56, not a sum of the lines; the floor stores it as the ledger row's BORC.
    d.grandTotal = db::Decimal::fromHundredths(123456);
    return d;
}

// Returns milliseconds for the whole run, not per save. The number is taken by reference and
// raised before each save, so the next run goes on where this one stopped.
double postingRun(db::Transaction& tr, const Seed& s, int saves, double& number)
{
    // Built before the timer starts and reused for every save, so its construction is not in the
    // figure. Building each document is, here as in floorRun().
    trade::IrsFatPosting posting(tr, core::CompanySettingsRecord(), 0);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i)
        posting.save(invoice(s, ++number));
    return t.nsecsElapsed() / 1e6;
}

// The floor: the rows a save writes - the header, the movement rows, the ledger row and the
// invoice number's claim - inserted by statements prepared once, one commit per invoice.
class FloorPosting
{
public:
    explicit FloorPosting(db::Transaction& tr)
        : tr_(tr), header_(tr), line_(tr), ledger_(tr), claim_(tr)
    {
        // The key is drawn by GEN_ID inside the insert and handed back by RETURNING, so no
        // separate statement is needed to learn it. TARIH stands twice in the text, for FATTARIHI
        // and VADTAR, and is bound once by name.
        header_.prepare(QStringLiteral(
            "INSERT INTO IRSFAT (REFNO, TIPI, CARIREFNO, FATTARIHI, FATSERI, FATNO, ISKONTO, "
            "TOPE, DEPOREFNO, VADTAR) VALUES (GEN_ID(IRSFAT_REFGEN, 1), :TIPI, :CARI, :TARIH, "
            ":SERI, :NO, 0, 'P', :DEPO, :TARIH) RETURNING REFNO"));
        line_.prepare(QStringLiteral(
            "INSERT INTO STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKSERI, EVRAKNO, EVRAKTARIHI, "
            "EVRAKREFNO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, KDVORAN, GS, ISKONTO) VALUES "
            "(GEN_ID(STKHAREKET_REFGEN, 1), :TIPI, :EVRAKTIPI, :SERI, :NO, :TARIH, :DOC, :DEPO, "
            ":STOK, :MIKTAR, :BFIYAT, :KDV, 0, 0)"));
        ledger_.prepare(QStringLiteral(
            "INSERT INTO CARIHAREKET (REFNO, CARIREFNO, TIPI, EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, "
            "EVRAKNO, BORC, ALACAK, ACK, EVRAKREFNO) VALUES (GEN_ID(CARIHAREKET_REFGEN, 1), "
            ":CARI, 'B', :EVRAKTIPI, :TARIH, :SERI, :NO, :BORC, 0, :ACK, :DOC)"));
        claim_.prepare(QStringLiteral("INSERT INTO EVRAKNUMARA (TABLO, TURU, SERI, EVRAKNO, "
                                      "EVRAKREFNO) VALUES ('IRSFAT', :TURU, :SERI, :NO, :DOC)"));
    }

    // The header has to go first: its new key is what the movement rows, the ledger row and the
    // claim carry in EVRAKREFNO. The commit comes last, so the rows of one invoice are stored
    // together.
    void save(const Seed& s, const trade::IrsFatDocument& d)
    {
        const QString kind = trade::windowKindText(d.windowKind);
        header_.bind({{QStringLiteral("TIPI"), kind},
                      {QStringLiteral("CARI"), s.account},
                      {QStringLiteral("TARIH"), kDay},
                      {QStringLiteral("SERI"), d.header.FATSERI},
                      {QStringLiteral("NO"), d.header.FATNO},
                      {QStringLiteral("DEPO"), s.depot}});
        header_.exec();
        // Column 0 is the REFNO from the RETURNING clause. It is read before the other statements
        // run because each of them binds it.
        const int doc = header_.value(0).toInt();
        for (const trade::StoredLine& l : d.lines) {
            line_.bind({{QStringLiteral("TIPI"), stockkind::out()},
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
            line_.exec();
        }
        ledger_.bind({{QStringLiteral("CARI"), s.account},
                      {QStringLiteral("EVRAKTIPI"), kind},
                      {QStringLiteral("TARIH"), kDay},
                      {QStringLiteral("SERI"), d.header.FATSERI},
                      {QStringLiteral("NO"), d.header.FATNO},
                      {QStringLiteral("BORC"), d.grandTotal.toVariant()},
                      {QStringLiteral("ACK"),
                       trade::IrsFatPosting::ledgerText(d.header.FATSERI, d.header.FATNO)},
                      {QStringLiteral("DOC"), doc}});
        ledger_.exec();
        claim_.bind({{QStringLiteral("TURU"), kind},
                     {QStringLiteral("SERI"), d.header.FATSERI},
                     {QStringLiteral("NO"), d.header.FATNO},
                     {QStringLiteral("DOC"), doc}});
        claim_.exec();
        // Commits the invoice but keeps the transaction's context, so the four prepared statements
        // go on under the same transaction in the next save.
        tr_.commitRetaining();
    }

private:
    // Held by reference: the transaction has to outlive this object and its four queries.
    db::Transaction& tr_;
    db::Query header_;
    db::Query line_;
    db::Query ledger_;
    db::Query claim_;
};

// The counterpart of postingRun(), with the same timer bounds. The four statements are prepared in
// the constructor, before the timer starts, so the figure holds only binding, executing and
// committing, plus building the documents.
double floorRun(db::Transaction& tr, const Seed& s, int saves, double& number)
{
    FloorPosting floor(tr);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < saves; ++i)
        floor.save(s, invoice(s, ++number));
    return t.nsecsElapsed() / 1e6;
}

// The row count of every table of the database.
QMap<QString, qint64> rowCounts(db::Transaction& tr)
{
    QMap<QString, qint64> counts;
    // System tables and views are left out: a view has its definition in RDB$VIEW_BLR, a table has
    // null there. The name column is padded with blanks, so it is trimmed before it goes between
    // quotes, where blanks would count as part of the name.
    for (const QVariantMap& r : db::Query::rows(
             tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS N FROM RDB$RELATIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
                                "RDB$VIEW_BLR IS NULL")))
        counts.insert(r.value(QStringLiteral("N")).toString(),
                      db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM \"%1\"")
                                                .arg(r.value(QStringLiteral("N")).toString()))
                          .toLongLong());
    return counts;
}

// The rows one save adds, per table.
QMap<QString, qint64> added(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after)
{
    // Tables whose count did not change are left out, so two results can be compared directly. A
    // table absent from the earlier count is taken as 0 there; one that grew from 20 rows to 40
    // gives 20.
    QMap<QString, qint64> rows;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (it.value() != before.value(it.key()))
            rows.insert(it.key(), it.value() - before.value(it.key()));
    return rows;
}

// Gives text such as "IRSFAT 1, STKHAREKET 20", in the order of the table names because QMap sorts
// its keys.
QString describe(const QMap<QString, qint64>& rows)
{
    QStringList parts;
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

// Whether one floor save writes the rows of one posting save, table by table; says where not.
bool sameRows(db::Transaction& tr, const Seed& s, double& number)
{
    // Three counts serve two differences: the middle one ends the posting's save and starts the
    // floor's. Only row counts are compared, not what the rows hold. Both invoices stay in the
    // database, each under its own number.
    const QMap<QString, qint64> start = rowCounts(tr);
    trade::IrsFatPosting(tr, core::CompanySettingsRecord(), 0).save(invoice(s, ++number));
    const QMap<QString, qint64> afterPosting = rowCounts(tr);
    FloorPosting(tr).save(s, invoice(s, ++number));
    const QMap<QString, qint64> afterFloor = rowCounts(tr);
    const QMap<QString, qint64> posting = added(start, afterPosting);
    const QMap<QString, qint64> floor = added(afterPosting, afterFloor);
    if (posting == floor)
        return true;
    std::printf("a save writes %s, the floor %s: no ratio\n", qPrintable(describe(posting)),
                qPrintable(describe(floor)));
    return false;
}

// The fallback is used when the name is missing or is the last argument, with no value after it.
int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

// Times are milliseconds for a whole run of saves, the best round of each side; report() divides
// them by the number of saves.
struct Figures
{
    double posting = 0;
    double floor = 0;
    bool sameRows = false;
};

// Both sides on a fresh copy of the template in the folder, the best of the rounds.
bool measure(const QString& folder, int saves, int rounds, Figures& out)
{
    // Removes the folder and the database copy when it goes out of scope, on the early returns
    // too. It is declared before the database so that it is destroyed after it.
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
    // QFile::copy carries the template's permissions over, so a copy of a read-only template could
    // not be written without this.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    db.attach(p);
    {
        // The inner block ends the transaction object's life before the database is detached.
        db::Transaction tr(db);
        const Seed s = seed(tr);
        // One counter for everything saved in this copy, so no invoice number comes twice. With
        // 300 saves, sameRows() takes 1 and 2, the warm-up 3 to 42, the first posting round 43 to
        // 342 and the first floor round 343 to 642.
        double number = 0;
        out.sameRows = sameRows(tr, s, number);
        // Warm-up: caches, prepared plans and the first pages of the tables.
        postingRun(tr, s, 20, number);
        floorRun(tr, s, 20, number);
        // A start value larger than any real run, so the first round always replaces it.
        out.posting = out.floor = 1e18;
        for (int r = 0; r < rounds; ++r) {
            // The sides take turns within each round, so both work on tables of about the same
            // size as these grow. The minimum keeps the round least disturbed by other load.
            out.posting = std::min(out.posting, postingRun(tr, s, saves, number));
            out.floor = std::min(out.floor, floorRun(tr, s, saves, number));
        }
        tr.commit();
    }
    db.detach();
    return true;
}

// False means the two sides wrote different rows, so their times do not compare; main() turns that
// into the exit code.
bool report(const char* where, const Figures& f, int saves)
{
    if (!f.sameRows) {
        std::printf("%-28s the floor does not write the rows of a save: no ratio\n", where);
        return false;
    }
    // For example, 600 ms against 300 ms over 300 saves prints 2.000 and 1.000 ms per save and a
    // ratio of 2.00.
    std::printf("%-28s posting %8.1f ms (%6.3f ms per save)   floor %8.1f ms (%6.3f ms per "
                "save)   ratio %5.2f\n",
                where, f.posting, f.posting / saves, f.floor, f.floor / saves, f.posting / f.floor);
    return true;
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
    // The postings ask the rights of the session's user: the bench saves as the administrator.
    core::session().UserName = QStringLiteral("ADMIN");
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
    // Printed before the memory run starts, so the disk figures are already out if that run cannot
    // be set up.
    const bool diskAgrees =
        report(qPrintable(QStringLiteral("on disk (%1)").arg(disk)), onDisk, saves);
    if (!measure(memory, saves, rounds, inMemory))
        return 1;
    const bool memoryAgrees =
        report(qPrintable(QStringLiteral("in memory (%1)").arg(memory)), inMemory, saves);
    // A mismatch on disk does not stop the memory run; it only shows here. The exit code is 0 when
    // both places gave a ratio, however large: no limit is set on the ratio itself.
    return diskAgrees && memoryAgrees ? 0 : 1;
}
