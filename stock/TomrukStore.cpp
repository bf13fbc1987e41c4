#include "stock/TomrukStore.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockKinds.h"

#include <cmath>

namespace {

constexpr double kPi = 3.1415926535897932385;

QVariant orNull(int key)
{
    return key > 0 ? QVariant(key) : QVariant();
}

QVariant orNull(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

double logPieceVolume(double capCm, double boyM)
{
    const double radius = capCm / 100.0 / 2.0;
    const double v = kPi * radius * radius * boyM;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return std::nearbyint(v * 1000.0) / 1000.0;
}

double logRowVolume(double adet, double capCm, double boyM)
{
    return logPieceVolume(capCm, boyM) * adet;
}

double TomrukList::piecesVolume() const
{
    double sum = 0;
    for (const TomrukPiece& p : pieces)
        sum += p.M3();
    return sum;
}

bool tomrukPiecesOnly(const QString& docKind)
{
    return docKind == stockkind::depoCikis() || docKind == stockkind::depoSevk() ||
           docKind == stockkind::satisIrsaliyesi() || docKind == stockkind::satisFaturasi();
}

namespace TomrukStore {

std::optional<TomrukList> load(Transaction& tr, const QString& evrakTipi, int evrakRefNo)
{
    const auto rows =
        Query::rows(tr,
                    QStringLiteral("SELECT * FROM TOMRUK WHERE EVRAKTIPI = :TIPI AND "
                                   "EVRAKREFNO = :REFNO"),
                    {{QStringLiteral("TIPI"), evrakTipi}, {QStringLiteral("REFNO"), evrakRefNo}});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    auto text = [&](const char* name) { return r.value(QLatin1String(name)).toString(); };
    auto number = [&](const char* name) { return r.value(QLatin1String(name)).toDouble(); };
    TomrukList l;
    l.REFNO = r.value(QStringLiteral("REFNO")).toInt();
    l.EVRAKTIPI = text("EVRAKTIPI");
    l.EVRAKREFNO = r.value(QStringLiteral("EVRAKREFNO")).toInt();
    l.CARIREFNO = r.value(QStringLiteral("CARIREFNO")).toInt();
    l.SEFLIK = text("SEFLIK");
    l.SATTARIHI = r.value(QStringLiteral("SATTARIHI")).toDate();
    l.SATNOSU = text("SATNOSU");
    l.MT3BEDELI = number("MT3BEDELI");
    l.KERESTE = text("KERESTE");
    l.TOMRUK = text("TOMRUK");
    l.MDIREK = text("MDIREK");
    l.TELDIREK = text("TELDIREK");
    l.SANAYI = text("SANAYI");
    l.TOPMT3 = number("TOPMT3");
    l.NAKPLAKA = text("NAKPLAKA");
    l.NAKADISOYADI = text("NAKADISOYADI");
    l.NAKTUTARI = number("NAKTUTARI");
    l.TARTIFISNO = text("TARTIFISNO");
    l.AGIRLIK = number("AGIRLIK");
    for (const QVariantMap& p :
         Query::rows(tr,
                     QStringLiteral("SELECT ADET, CAP, BOY FROM TOMRUKKALEM WHERE TOMRUKREFNO = "
                                    ":REFNO ORDER BY REFNO"),
                     {{QStringLiteral("REFNO"), l.REFNO}})) {
        TomrukPiece piece;
        piece.ADET = p.value(QStringLiteral("ADET")).toDouble();
        piece.CAP = p.value(QStringLiteral("CAP")).toDouble();
        piece.BOY = p.value(QStringLiteral("BOY")).toDouble();
        l.pieces << piece;
    }
    return l;
}

void save(Transaction& tr, TomrukList& list)
{
    if (list.EVRAKREFNO <= 0 || list.EVRAKTIPI.isEmpty())
        throw DbError(QStringLiteral("Evrak henüz kaydedilmemiş."));
    TransactionScope scope(tr);
    const bool isNew = list.REFNO <= 0;
    const int refNo = isNew ? static_cast<int>(nextKey(tr, QStringLiteral("TOMRUK"))) : list.REFNO;
    const QVariantMap values{
        {QStringLiteral("REFNO"), refNo},
        {QStringLiteral("EVRAKTIPI"), list.EVRAKTIPI},
        {QStringLiteral("EVRAKREFNO"), list.EVRAKREFNO},
        {QStringLiteral("CARIREFNO"), orNull(list.CARIREFNO)},
        {QStringLiteral("SEFLIK"), list.SEFLIK},
        {QStringLiteral("SATTARIHI"), orNull(list.SATTARIHI)},
        {QStringLiteral("SATNOSU"), list.SATNOSU},
        {QStringLiteral("MT3BEDELI"), list.MT3BEDELI},
        {QStringLiteral("KERESTE"), list.KERESTE},
        {QStringLiteral("TOMRUK"), list.TOMRUK},
        {QStringLiteral("MDIREK"), list.MDIREK},
        {QStringLiteral("TELDIREK"), list.TELDIREK},
        {QStringLiteral("SANAYI"), list.SANAYI},
        {QStringLiteral("TOPMT3"), list.TOPMT3},
        {QStringLiteral("NAKPLAKA"), list.NAKPLAKA},
        {QStringLiteral("NAKADISOYADI"), list.NAKADISOYADI},
        {QStringLiteral("NAKTUTARI"), list.NAKTUTARI},
        {QStringLiteral("TARTIFISNO"), list.TARTIFISNO},
        {QStringLiteral("AGIRLIK"), list.AGIRLIK},
    };
    const QString columns = QStringLiteral(
        "EVRAKTIPI, EVRAKREFNO, CARIREFNO, SEFLIK, SATTARIHI, SATNOSU, MT3BEDELI, KERESTE, "
        "TOMRUK, MDIREK, TELDIREK, SANAYI, TOPMT3, NAKPLAKA, NAKADISOYADI, NAKTUTARI, "
        "TARTIFISNO, AGIRLIK");
    if (isNew) {
        QStringList markers;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            markers << QLatin1Char(':') + c;
        Query::run(tr,
                   QStringLiteral("INSERT INTO TOMRUK (REFNO, %1) VALUES (:REFNO, %2)")
                       .arg(columns, markers.join(QStringLiteral(", "))),
                   values);
    } else {
        QStringList sets;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = :") + c;
        Query::run(tr,
                   QStringLiteral("UPDATE TOMRUK SET %1 WHERE REFNO = :REFNO")
                       .arg(sets.join(QStringLiteral(", "))),
                   values);
    }
    Query::run(tr, QStringLiteral("DELETE FROM TOMRUKKALEM WHERE TOMRUKREFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    for (const TomrukPiece& p : list.pieces) {
        Query::run(tr,
                   QStringLiteral("INSERT INTO TOMRUKKALEM (REFNO, TOMRUKREFNO, ADET, CAP, BOY, "
                                  "MT3) VALUES (:REFNO, :TOMRUK, :ADET, :CAP, :BOY, :MT3)"),
                   {{QStringLiteral("REFNO"), nextKey(tr, QStringLiteral("TOMRUKKALEM"))},
                    {QStringLiteral("TOMRUK"), refNo},
                    {QStringLiteral("ADET"), p.ADET},
                    {QStringLiteral("CAP"), p.CAP},
                    {QStringLiteral("BOY"), p.BOY},
                    {QStringLiteral("MT3"), p.M3()}});
    }
    scope.commit();
    list.REFNO = refNo;
}

void remove(Transaction& tr, int refNo)
{
    TransactionScope scope(tr);
    Query::run(tr, QStringLiteral("DELETE FROM TOMRUK WHERE REFNO = :REFNO"),
               {{QStringLiteral("REFNO"), refNo}});
    scope.commit();
}

} // namespace TomrukStore
