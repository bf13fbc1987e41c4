#include "stock/ProductionRecipe.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace recipe {

std::optional<core::Refusal> saveRefusal(const stock::Recipe& r)
{
    if (r.STOKREFNO <= 0)
        return core::Refusal{QStringLiteral("ÜRÜN SEÇMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    if (r.URETIMMIKTARI.isZero())
        return core::Refusal{QStringLiteral("MİKTAR GİRMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    if (r.lines.isEmpty())
        return core::Refusal{QStringLiteral("ÜRÜNÜN HAMMADDELERİ OLMADAN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    for (const stock::RecipeLine& l : r.lines)
        if (!(l.MIKTAR > 0))
            return core::Refusal{
                QStringLiteral("ÜRÜN HAMMADDELERİNDE MIKTAR OLMADAN KAYIT YAPILAMAZ"),
                QStringLiteral("DİKKAT")};
    return std::nullopt;
}

int otherRecipeOfProduct(db::Transaction& tr, const stock::Recipe& r)
{
    const QVariant key = db::Query::scalar(
        tr, QStringLiteral("SELECT FIRST 1 REFNO FROM URUN WHERE STOKREFNO = :S AND REFNO <> :R"),
        {{QStringLiteral("S"), r.STOKREFNO}, {QStringLiteral("R"), r.REFNO}});
    return key.isNull() ? 0 : key.toInt();
}

QString duplicateProductMessage()
{
    return QStringLiteral("BU ÜRÜNÜN REÇETESİ ZATEN TANIMLI, AYNI ÜRÜNE İKİNCİ REÇETE "
                          "KAYDEDİLEMEZ");
}

db::Decimal areaQuantity(const db::Decimal& en, const db::Decimal& boy, const db::Decimal& adet)
{
    return db::Decimal::mulMulDiv(en, boy, adet, 10000);
}

} // namespace recipe

namespace stock {

RecipeStore::RecipeStore(db::Transaction& tr) : tr_(tr)
{
}

std::optional<Recipe> RecipeStore::load(int refNo)
{
    const auto heads = db::Query::rows(tr_, QStringLiteral("SELECT * FROM URUN WHERE REFNO = :R"),
                                       {{QStringLiteral("R"), refNo}});
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    Recipe r;
    r.REFNO = refNo;
    r.STOKREFNO = h.value(QStringLiteral("STOKREFNO")).toInt();
    r.URETIMMIKTARI = db::Decimal::fromVariant(h.value(QStringLiteral("URETIMMIKTARI")));
    r.EN = h.value(QStringLiteral("EN"));
    r.BOY = h.value(QStringLiteral("BOY"));
    r.ADET = h.value(QStringLiteral("ADET"));
    for (const QVariantMap& m : db::Query::rows(
             tr_,
             QStringLiteral("SELECT * FROM HAMMADDE WHERE URUNREFNO = :R ORDER BY KALEMSIRANO, "
                            "REFNO"),
             {{QStringLiteral("R"), refNo}})) {
        RecipeLine l;
        l.SIRANO = m.value(QStringLiteral("KALEMSIRANO")).toInt();
        l.STKREFNO = m.value(QStringLiteral("KALEMSTKREFNO")).toInt();
        l.MIKTAR = db::Decimal::fromVariant(m.value(QStringLiteral("KALEMTUKMIKTARI")));
        l.ADET = m.value(QStringLiteral("ADET"));
        l.EN = m.value(QStringLiteral("EN"));
        l.BOY = m.value(QStringLiteral("BOY"));
        r.lines.append(l);
    }
    return r;
}

int RecipeStore::findByProduct(int stockRefNo)
{
    const QVariant key = db::Query::scalar(
        tr_, QStringLiteral("SELECT FIRST 1 REFNO FROM URUN WHERE STOKREFNO = :S"),
        {{QStringLiteral("S"), stockRefNo}});
    return key.isNull() ? 0 : key.toInt();
}

int RecipeStore::save(const Recipe& r)
{
    db::TransactionScope scope(tr_);
    const int refNo =
        r.REFNO > 0 ? r.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("URUN")));
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("STOKREFNO"), r.STOKREFNO},
                             {QStringLiteral("URETIMMIKTARI"), r.URETIMMIKTARI.toVariant()},
                             {QStringLiteral("EN"), r.EN},
                             {QStringLiteral("BOY"), r.BOY},
                             {QStringLiteral("ADET"), r.ADET}};
    if (r.REFNO > 0)
        db::Query::run(tr_,
                       QStringLiteral("UPDATE URUN SET STOKREFNO = :STOKREFNO, URETIMMIKTARI = "
                                      ":URETIMMIKTARI, EN = :EN, BOY = :BOY, ADET = :ADET WHERE "
                                      "REFNO = :REFNO"),
                       values);
    else
        db::Query::run(
            tr_,
            QStringLiteral("INSERT INTO URUN (REFNO, STOKREFNO, URETIMMIKTARI, EN, BOY, "
                           "ADET) VALUES (:REFNO, :STOKREFNO, :URETIMMIKTARI, :EN, :BOY, "
                           ":ADET)"),
            values);
    db::Query::run(tr_, QStringLiteral("DELETE FROM HAMMADDE WHERE URUNREFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    db::Query insert(tr_);
    insert.prepare(QStringLiteral(
        "INSERT INTO HAMMADDE (REFNO, URUNREFNO, KALEMSTKREFNO, KALEMSIRANO, KALEMTUKMIKTARI, "
        "ADET, EN, BOY) VALUES (GEN_ID(HAMMADDE_REFGEN, 1), :URUNREFNO, :KALEMSTKREFNO, "
        ":KALEMSIRANO, :KALEMTUKMIKTARI, :ADET, :EN, :BOY)"));
    for (const RecipeLine& l : r.lines) {
        insert.bind({{QStringLiteral("URUNREFNO"), refNo},
                     {QStringLiteral("KALEMSTKREFNO"), l.STKREFNO},
                     {QStringLiteral("KALEMSIRANO"), l.SIRANO},
                     {QStringLiteral("KALEMTUKMIKTARI"), l.MIKTAR.toVariant()},
                     {QStringLiteral("ADET"), l.ADET},
                     {QStringLiteral("EN"), l.EN},
                     {QStringLiteral("BOY"), l.BOY}});
        insert.exec();
    }
    scope.commit();
    return refNo;
}

void RecipeStore::remove(int refNo)
{
    db::TransactionScope scope(tr_);
    db::Query::run(tr_, QStringLiteral("DELETE FROM URUN WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    scope.commit();
}

} // namespace stock
