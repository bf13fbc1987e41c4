/*
 * Carries the definitions of the old period into the new one: reference tables, settings, stock
 * cards, accounts, consignment slips and recipes. Tables that others refer to are copied with
 * their keys, so the references in later rows stay valid without translation; rows such as recipe
 * lines get new keys. copyStockCards() decides which cards go and records them in
 * ctx.carriedCards, which copyCardDetailsAndAccounts() filters by, so it has to run first.
 * Consignment lines are selected by one shared SQL text, both to keep their cards and to copy
 * them.
 */
#include "admin/YearEndMasterData.h"

#include "admin/YearEndBalances.h"
#include "admin/YearEndContext.h"
#include "admin/YearEndOpenItems.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockDocKind.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include <QHash>
#include <QSet>

namespace ravon::yearend {

namespace {

// Empty parts are skipped, so a doubled space where two literals meet does no harm; a missing one
// would join two column names into one.
QStringList cols(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Step 5: the first settings row of the target takes these columns of the source's first.
void updateSettings(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Temel Ayarlar Devrediliyor"));
    const QStringList columns =
        cols("DVZKULLANIM MIKTARHESABI ALTERDVZ STKMIKKONTROL SERIKONTROL NETSTKALT NETSTKUST "
             "PERGRPREFNO EBA SFKDVDAHIL HSCARIREFNO HSFATSERI HSDEPOREFNO FTDETAYACK DEFDEPO "
             "FSEVKGOS ALFATSONFIYAT SATFATSONFIYAT RENKVAR BEDENVAR");
    const QList<QVariantMap> source =
        db::Query::rows(ctx.source, QStringLiteral("select first 1 ") + columnList(columns) +
                                        QStringLiteral(" from AYARLAR order by REFNO"));
    // Without a source row the target keeps the settings it has.
    if (source.isEmpty())
        return;
    QVariant key = db::Query::scalar(
        ctx.target, QStringLiteral("select first 1 REFNO from AYARLAR order by REFNO"));
    if (key.isNull()) {
        // A target made from an older template without its settings row.
        ctx.drawsKey(QStringLiteral("AYARLAR_REFGEN"));
        // Only the key is inserted; the update below then fills the new row just as it would an
        // existing one.
        key = db::nextKey(ctx.target, QStringLiteral("AYARLAR"));
        db::Query::run(ctx.target, QStringLiteral("insert into AYARLAR (REFNO) values (:REFNO)"),
                       {{QStringLiteral("REFNO"), key}});
    }
    // Gives "EBA = :EBA" and so on, with parameters named like the keys of the source row.
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = :") + c;
    QVariantMap params = source.first();
    // REFNO is not among the copied columns, so this adds the target's own key and the row keeps
    // it, whatever key the source's row has.
    params.insert(QStringLiteral("REFNO"), key);
    db::Query::run(ctx.target,
                   QStringLiteral("update AYARLAR set ") + sets.join(QStringLiteral(", ")) +
                       QStringLiteral(" where REFNO = :REFNO"),
                   params);
}

// Step 6: the source's first barcode settings row with its key. A source without one leaves
// the new period without one too (the barcode window makes it when it is first saved).
void copyBarcodeSettings(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Barkod Ayarı Devrediliyor"));
    const QStringList columns =
        cols("REFNO BASLIK STOKADI SATISFIYAT BARKOD ETIKETEN ETIKETBOY YON STKADIX STKADIY "
             "BASLIKX BASLIKY SATISFX SATISFY BARKODX BARKODY ETIKETADET BASLIKVAR");
    const QList<QVariantMap> source =
        db::Query::rows(ctx.source, QStringLiteral("select first 1 ") + columnList(columns) +
                                        QStringLiteral(" from BARKODAYAR order by REFNO"));
    // Returning here also leaves the generator unset.
    if (source.isEmpty())
        return;
    db::Query::run(ctx.target,
                   QStringLiteral("insert into BARKODAYAR (") + columnList(columns) +
                       QStringLiteral(") values (") + parameterList(columns) + QLatin1Char(')'),
                   source.first());
    ctx.setGeneratorLater(QStringLiteral("BARKODAYAR_REFGEN"), 1);
}

// Steps 9 and 11: tables the new period takes whole from the old one.
void replaceTable(YearEndContext& ctx, const QString& status, const QString& table,
                  const QStringList& columns)
{
    // Rows already in the target go first, so none remain beside the copied ones or clash with
    // their keys. With an empty source the table ends up empty and its generator stays as it was.
    db::Query::run(ctx.target, QStringLiteral("delete from ") + table);
    ctx.copyTable(status, table, columns, table + QStringLiteral("_REFGEN"));
}

} // namespace

// Except for the two replaced tables, nothing is deleted from the target beforehand, so the tables
// copied with their keys must not already hold rows with the same ones.
void copyReferenceData(YearEndContext& ctx)
{
    ctx.copyTable(QStringLiteral("Markalar Devrediliyor"), QStringLiteral("STKMRK"),
                  cols("REFNO MARKAADI ACK"), QStringLiteral("STKMRK_REFGEN"));
    ctx.copyTable(QStringLiteral("Stok Grupları Devrediliyor"), QStringLiteral("STKGRP"),
                  cols("REFNO GRUPADI ACK NETSIRANO"), QStringLiteral("STKGRP_REFGEN"));
    ctx.copyTable(QStringLiteral("Birimler Devrediliyor"), QStringLiteral("STKBIRIM"),
                  cols("REFNO BIRIM"), QStringLiteral("STKBIRIM_REFGEN"));
    ctx.copyTable(QStringLiteral("KDV Oranları Devrediliyor"), QStringLiteral("KDVORAN"),
                  cols("REFNO VERGIADI ORAN"), QStringLiteral("KDVORAN_REFGEN"));
    updateSettings(ctx);
    copyBarcodeSettings(ctx);
    // appendRows() does not announce a step, so it is done here; otherwise the status line, and
    // the step a failure names, would still be the barcode settings.
    ctx.step(QStringLiteral("Satış Noktası Ayarları Devrediliyor"));
    ctx.appendRows(QStringLiteral("SANOKAYAR"), cols("SANOKREFNO DEPOREFNO HSCARIREFNO HSFATSERI"),
                   QStringLiteral("REFNO"));
    ctx.copyTable(QStringLiteral("Cari Grupları Devrediliyor"), QStringLiteral("CRGRP"),
                  cols("REFNO GRUPADI ACK SFGRUBU"), QStringLiteral("CRGRP_REFGEN"));
    replaceTable(ctx, QStringLiteral("Cari Tipleri Devrediliyor"), QStringLiteral("CRTIP"),
                 cols("REFNO TIPI"));
    ctx.copyTable(QStringLiteral("Depo Tanımları Devrediliyor"), QStringLiteral("DEPO"),
                  cols("REFNO DEPOADI ADRES TEL"), QStringLiteral("DEPO_REFGEN"));
    replaceTable(ctx, QStringLiteral("Döviz Tipleri Devrediliyor"), QStringLiteral("DOVIZTIP"),
                 cols("REFNO ADI KISALTMA AKTIF"));
}

// Copies the cards with their keys, leaving out idle ones when the option asks for it. A card is
// idle when it owes no undelivered quantity, is not in `kept`, and has no movement on or after
// idleSince. Without the option the two lookups stay empty and every card goes.
void copyStockCards(YearEndContext& ctx)
{
    ctx.step(QStringLiteral("Stok Kartları Devrediliyor"));
    const YearEndOptions& o = ctx.options;

    // What keeps a card from being idle, read once for all cards.
    QHash<int, QDate> lastMovement;
    QSet<int> kept; // a positive balance somewhere, serials in stock, a recipe that uses it
    if (o.skipIdleStocks) {
        // A card whose movements all lack a date gets an invalid QDate here, which later counts as
        // no movement at all.
        db::Query last(ctx.source,
                       QStringLiteral("select STOKREFNO, max(EVRAKTARIHI) from STKHAREKET "
                                      "where STOKREFNO is not null group by STOKREFNO"));
        last.exec();
        while (last.next())
            lastMovement.insert(last.value(0).toInt(), last.value(1).toDate());
        // One warehouse with a positive balance is enough: a card with 5 in one and -8 in another
        // is kept although its sum is -3. A card with only zero or negative balances is not kept
        // by this check.
        for (const stock::DepotStockSums& s : ctx.stockOnHand())
            if (s.onHand() > 0)
                kept.insert(s.STOKREFNO);
        // Cards that later rows refer to. Recipes and consignment lines are copied without a
        // filter by card, so dropping one of these queries could leave their rows pointing to a
        // card that was not carried.
        for (const QString& sql :
             {QStringLiteral("select distinct STOKREFNO from SERI where CEVRREFNO is null"),
              QStringLiteral("select STOKREFNO from URUN"),
              QStringLiteral("select distinct KALEMSTKREFNO from HAMMADDE"),
              QStringLiteral("select distinct STOKREFNO") + consignmentLinesFrom()}) {
            db::Query q(ctx.source, sql);
            // Only the consignment query has parameters; for the other three the loop binds
            // nothing.
            for (const QString& name : q.parameterNames())
                q.bind(name, consignmentLineKinds().value(name));
            q.exec();
            while (q.next())
                kept.insert(q.value(0).toInt());
        }
    }

    // Asked about each card with owes() and told with carry() about each one written, so it lives
    // through the whole loop.
    UndeliveredQuantities undelivered(ctx);
    const QStringList columns =
        cols("REFNO GRUPREFNO STOKADI MARKAREFNO BIRIMREFNO GARANTI TOPKDVREFNO PERKDVREFNO "
             "BARKOD SERITAKIP NETKONTROL ONERI RENKTAKIP BEDENTAKIP");
    // The total covers all cards, and tick() also counts those left out, so the bar reaches its
    // end.
    ctx.startTable(ctx.count(QStringLiteral("from STOK")));
    db::Query read(ctx.source, QStringLiteral("select ") + columnList(columns) +
                                   QStringLiteral(" from STOK order by REFNO"));
    db::Query write(ctx.target);
    write.prepare(QStringLiteral("insert into STOK (") + columnList(columns) +
                  QStringLiteral(") values (") + parameterList(columns) + QLatin1Char(')'));
    read.exec();
    std::optional<qint64> highest;
    while (read.next()) {
        const QVariantMap row = read.row();
        const int card = row.value(QStringLiteral("REFNO")).toInt();
        highest = highest ? std::max<qint64>(*highest, card) : card;
        // Asked whatever the option says, but the answer matters only when idle cards are skipped.
        const bool open = undelivered.owes(card);
        bool idle = false;
        if (o.skipIdleStocks && !open && !kept.contains(card)) {
            const auto last = lastMovement.constFind(card);
            // The comparison is strict: with idleSince at 1 January, a last movement on 31
            // December makes the card idle and one on 1 January does not. The missing entry is
            // tested first because the iterator must not be read at the end.
            idle = last == lastMovement.constEnd() || !last->isValid() || o.idleSince > *last;
        }
        if (idle) {
            ++ctx.result.leftOutIdleCards;
        } else {
            write.bind(row);
            write.exec();
            // Comes after the insert, so the card's row is already in the target when its
            // undelivered quantities are carried.
            undelivered.carry(card);
            // Only cards really written are entered, since the detail tables are filtered by this
            // set.
            ctx.carriedCards.insert(card);
        }
        ctx.tick();
    }
    // Also to a card that was left out: its key stays taken in the new period.
    if (highest)
        ctx.setGeneratorLater(QStringLiteral("STOK_REFGEN"), *highest);
}

// Needs ctx.carriedCards as copyStockCards() left it: with an empty set, every detail, alternative
// unit and price row that names a card would be dropped. Accounts, consignment slips and the
// remaining tables do not depend on it.
void copyCardDetailsAndAccounts(YearEndContext& ctx)
{
    // The rows of a card that was left out go with it (their keys refer to the card).
    auto ofCarriedCard = [&ctx](const QString& column) {
        // The column name is captured by value because the inner function outlives this call; ctx
        // outlives both and is held by reference.
        return [&ctx, column](const QVariantMap& row) {
            const QVariant card = row.value(column);
            // A row that names no card is copied, as it cannot refer to one that was left out.
            return card.isNull() || ctx.carriedCards.contains(card.toInt());
        };
    };
    ctx.copyTable(QStringLiteral("Stok Detayları Devrediliyor"), QStringLiteral("STOKDETAY"),
                  cols("REFNO STOKREFNO RESIM OZELLIK"), QStringLiteral("STOKDETAY_REFGEN"),
                  ofCarriedCard(QStringLiteral("STOKREFNO")));
    ctx.copyTable(QStringLiteral("Stok Alternatif Bilgileri Devrediliyor"),
                  QStringLiteral("STKALTBR"), cols("REFNO STKREFNO CARPAN BRREFNO ALTCARPAN"),
                  QStringLiteral("STKALTBR_REFGEN"), ofCarriedCard(QStringLiteral("STKREFNO")));
    ctx.copyTable(QStringLiteral("Satış Fiyatları Devrediliyor"), QStringLiteral("SFIYAT"),
                  cols("REFNO STOKREFNO SF1 SF2 SF3 SF4 DVZREFNO"), QStringLiteral("SFIYAT_REFGEN"),
                  ofCarriedCard(QStringLiteral("STOKREFNO")));
    ctx.copyTable(QStringLiteral("Cari Tanımları Devrediliyor"), QStringLiteral("CARI"),
                  cols("REFNO TIPREFNO UNVANI YETKILI ADRES ILCE IL TEL1 TEL2 FAX GSM EMAIL "
                       "VERDAIRESI VERGINO ACK GRUPREFNO NETKULADI NETPAROLA CARIWEB CPARABR"),
                  QStringLiteral("CARI_REFGEN"));

    ctx.step(QStringLiteral("Cari Ek Bilgiler Devrediliyor"));
    {
        // The rows are identified by CARIREFNO and no REFNO is read, so copyTable(), which sorts
        // by REFNO and follows its highest value, does not fit. The account keys were copied
        // unchanged just before, so CARIREFNO still points to the same account.
        const QStringList columns =
            cols("CARIREFNO UNVAN ADRES ILCE IL VERDAIRESI VERGINO FATADRES");
        ctx.startTable(ctx.count(QStringLiteral("from CARIEK")));
        db::Query read(ctx.source, QStringLiteral("select ") + columnList(columns) +
                                       QStringLiteral(" from CARIEK order by CARIREFNO"));
        db::Query write(ctx.target);
        write.prepare(QStringLiteral("insert into CARIEK (") + columnList(columns) +
                      QStringLiteral(") values (") + parameterList(columns) + QLatin1Char(')'));
        read.exec();
        while (read.next()) {
            write.bind(read.row());
            write.exec();
            ctx.tick();
        }
    }

    // The slips keep their keys, and the lines copied below rely on that: their EVRAKREFNO is
    // written as it was read.
    ctx.copyTable(QStringLiteral("Konsinye Hareketleri Devrediliyor"), QStringLiteral("KONSINYE"),
                  cols("REFNO TARIH EVRSERI EVRNO TIPI ACK KAYNAKDEPO HEDEFDEPO CARIREFNO"),
                  QStringLiteral("KONSINYE_REFGEN"));
    // A slip goes on with its lines, exits and returns alike: what each account holds out is
    // what it held, the analysis reads as it did, and a slip loaded, changed or deleted in the
    // new period moves what it moved (the stock balances are carried before them, so on hand
    // stays what it was; without balances carry-over documents of their quantities offset them).
    {
        // REFNO is left out because each line gets a new key from the generator. No filter by card
        // is needed: copyStockCards() keeps the cards on these lines through the same
        // consignmentLinesFrom() text.
        const QStringList columns =
            cols("TIPI EVRAKTIPI EVRAKSERI EVRAKNO EVRAKTARIHI EVRAKREFNO KABULDEPO VERENDEPO "
                 "STOKREFNO MIKTAR BFIYAT KDVORAN GS ISKONTO MIKTARHESAP EN BOY ADET GEOMETRI "
                 "YATCAP DIKCAP ALCEV EMIKTAR");
        db::Query read(ctx.source, QStringLiteral("select ") + columnList(columns) +
                                       consignmentLinesFrom() + QStringLiteral(" order by REFNO"));
        read.bind(consignmentLineKinds());
        db::Query write(ctx.target);
        write.prepare(QStringLiteral("insert into STKHAREKET (REFNO, ") + columnList(columns) +
                      QStringLiteral(") values (GEN_ID(STKHAREKET_REFGEN, 1), ") +
                      parameterList(columns) + QLatin1Char(')'));
        read.exec();
        while (read.next()) {
            write.bind(read.row());
            // The insert draws its key inside the SQL, so the draw has to be counted by hand here,
            // as appendRows() does for its own rows.
            ctx.drawsKey(QStringLiteral("STKHAREKET_REFGEN"));
            write.exec();
        }
    }
    carryConsignmentOffsets(ctx);
    ctx.copyTable(QStringLiteral("POS Makinaları Devrediliyor"), QStringLiteral("POSMAK"),
                  cols("REFNO ADI BANKAREFNO TEKORAN GUN"), QStringLiteral("POSMAK_REFGEN"));
    // Rates without a machine stay behind; the generator still passes every source key.
    ctx.copyTable(
        QStringLiteral("POS Makinaları Oranları Devrediliyor"), QStringLiteral("POSORAN"),
        cols("REFNO POSREFNO ORAN TAKSIT"), QStringLiteral("POSORAN_REFGEN"),
        [](const QVariantMap& row) { return row.value(QStringLiteral("POSREFNO")).toInt() > 0; });
    ctx.copyTable(QStringLiteral("Stok Bedenleri Devrediliyor"), QStringLiteral("STKBEDEN"),
                  cols("REFNO BEDEN BARKOD"), QStringLiteral("STKBEDEN_REFGEN"));
    ctx.copyTable(QStringLiteral("Stok Renkleri Devrediliyor"), QStringLiteral("STKRENK"),
                  cols("REFNO RENK BARKOD"), QStringLiteral("STKRENK_REFGEN"));
    // GIDERGRP draws its keys from GIRDERGRP_REFGEN in the main program too.
    ctx.copyTable(QStringLiteral("Gider Grupları Devrediliyor"), QStringLiteral("GIDERGRP"),
                  cols("REFNO GRUPADI ACK"), QStringLiteral("GIRDERGRP_REFGEN"));
    ctx.copyTable(QStringLiteral("Gider Kalemleri Devrediliyor"), QStringLiteral("GIDERKALEM"),
                  cols("REFNO GREFNO KALEMADI ACK BARKOD"), QStringLiteral("GIDERKALEM_REFGEN"));
}

// The recipe headers keep their keys, so URUNREFNO in the lines stays valid although the lines
// themselves are numbered anew. Neither table is filtered by card, because copyStockCards() keeps
// the cards of both.
void copyRecipes(YearEndContext& ctx)
{
    ctx.copyTable(QStringLiteral("Ürün Tanımlamaları Devrediliyor"), QStringLiteral("URUN"),
                  cols("REFNO STOKREFNO URETIMMIKTARI EN BOY ADET"), QStringLiteral("URUN_REFGEN"));
    ctx.step(QStringLiteral("Ürün Kalemleri Devrediliyor"));
    // Sorting by recipe and then by old key gives the lines of a recipe new keys in the same
    // relative order.
    ctx.appendRows(QStringLiteral("HAMMADDE"),
                   cols("URUNREFNO KALEMSTKREFNO KALEMSIRANO KALEMTUKMIKTARI KALEMTUKORANI EN BOY "
                        "ADET"),
                   QStringLiteral("URUNREFNO, REFNO"));
}

// Starts with a space, so a caller puts its select list in front and may add an "order by" behind.
// A further condition cannot simply be appended with "and": it would bind to the second half of
// the "or" only. "is distinct from" is also true for null, so a slip without a TIPI counts on the
// return side, where "<>" would drop its lines. The parameters are those of
// consignmentLineKinds().
QString consignmentLinesFrom()
{
    // The lines as the analysis view joins them to their slips.
    return QStringLiteral(
        " from STKHAREKET where (EVRAKTIPI = :KONSCIKIS and EVRAKREFNO in (select REFNO from "
        "KONSINYE where TIPI = :CIKIS)) or (EVRAKTIPI = :KONSGIRIS and EVRAKREFNO in (select "
        "REFNO from KONSINYE where TIPI is distinct from :CIKIS))");
}

// The keys must match the parameter names in consignmentLinesFrom(). CIKIS stands there twice but
// is given once, since binding goes by name.
QVariantMap consignmentLineKinds()
{
    return {{QStringLiteral("KONSCIKIS"), stock::docKindText(stock::DocKind::KonsinyeCikis)},
            {QStringLiteral("KONSGIRIS"), stock::docKindText(stock::DocKind::KonsinyeGiris)},
            {QStringLiteral("CIKIS"), stockkind::out()}};
}

} // namespace ravon::yearend
