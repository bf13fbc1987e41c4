// A firm's period database from before the template kept its documents' references by foreign
// keys: the update adds each key, except where the firm's rows already name a record that is
// gone. Those rows are listed in the update's log by document, number and date, none of them
// changes, the key stays out and the database still counts as brought up to its template.
#include "UpdaterFixture.h"

#include "updater/update/ComparerStructureUpdate.h"
#include "updater/update/UpdateProcedure.h"

using updater::ComparerStructureUpdate;
using updater::UpdateOutcome;
using updater::UpdateProcedure;

namespace {

// The name is compared as the catalogue stores it, and Firebird stores unquoted names in capitals.
bool hasConstraint(db::Transaction& tr, const QString& name)
{
    return db::Query::scalar(tr,
                             QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where "
                                            "RDB$CONSTRAINT_NAME = :N"),
                             {{QStringLiteral("N"), name}})
               .toInt() == 1;
}

// One line a row, as NAME=value pairs joined by commas. QVariantMap goes over its keys in sorted
// order, so the columns come by name and not as selected, the same way each time. No rows give an
// empty text, and a null reads like an empty string.
QString rowText(db::Transaction& tr, const QString& sql)
{
    QStringList out;
    for (const QVariantMap& row : db::Query::rows(tr, sql)) {
        QStringList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            values << it.key() + QLatin1Char('=') + it.value().toString();
        out << values.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('\n'));
}

// Takes in every column, so a column the update added to IRSFAT would change this text too.
const QString kInvoiceRows = QStringLiteral("select * from IRSFAT where REFNO = 9001");
// The columns are named one by one because the update puts CARIBAG back into this table: with
// "select *" the text after it would differ though no old value had changed. The order by keeps
// the two rows in place.
const QString kLedgerRows = QStringLiteral("select REFNO, CARIREFNO, EVRAKTIPI, EVRAKSERI, "
                                           "EVRAKNO, EVRAKTARIHI, BORC, ALACAK, EVRAKREFNO from "
                                           "CARIHAREKET where REFNO in (9101, 9102) order by 1");

class ReferenceKeysUpdateTest : public UpdaterFixture
{
};

} // namespace

// Takes the demo firm's period database back to its state before the keys, plants rows with and
// without a missing record, keeps the text of the invoice and ledger rows, runs the update and
// compares. Each key that must stay out has its own row naming a missing record, and the keys of
// SIPARIS and CEKV2 show that the others are still added.
TEST_F(ReferenceKeysUpdateTest,
       AFirmWithRowsNamingADeletedAccountUpdatesWithTheRowsListedAndUnchanged)
{
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    {
        // The firm's database as it was before the keys: no key from its documents and its
        // ledger to the accounts, and no account column of the ledger's key.
        DirectDatabase firm(period2011);
        // Table and key names cannot be bound as parameters, so each statement is put together as
        // text.
        for (const auto& [table, key] :
             {std::pair{"IRSFAT", "FK_IRSFAT_CARI"}, std::pair{"SIPARIS", "FK_SIPARIS_CARI"},
              std::pair{"CARIHAREKET", "FK_CARIHAREKET_CARI"}, std::pair{"SERI", "FK_SERI_DEPO"},
              std::pair{"SIPKAPAT", "FK_SIPKAPAT_SIPARIS"},
              std::pair{"IRSARKALEM", "FK_IRSARKALEM_STOK"},
              std::pair{"CEKV2", "FK_CEKV2_TAHSIL_CARI"}})
            db::Query::run(firm.tr, QStringLiteral("alter table %1 drop constraint %2")
                                        .arg(QLatin1String(table), QLatin1String(key)));
        // Firebird does not drop a column that a key or a trigger still uses: the key on CARIBAG
        // went in the loop above, the trigger goes now and the column last.
        db::Query::run(firm.tr, QStringLiteral("drop trigger CARIHAREKET_CARIBAG"));
        db::Query::run(firm.tr, QStringLiteral("alter table CARIHAREKET drop CARIBAG"));
        // The drops take effect with the commit. The rows below need that: with the keys in force,
        // the closing of order 9301 could not be inserted nor the named records deleted.
        firm.tr.commit();
        // An account with an invoice and its ledger row, deleted under them as an old version
        // let a clerk do; and a receipt on an account that still exists.
        db::Query::run(firm.tr, QStringLiteral("insert into CARI (REFNO, UNVANI) values (901, "
                                               "'SİLİNEN CARİ')"));
        // Stays to the end; the receipt 9102 and the cheque 9801 name it.
        db::Query::run(firm.tr, QStringLiteral("insert into CARI (REFNO, UNVANI) values (902, "
                                               "'DURAN CARİ')"));
        // The log is expected to describe this row by its type, series, number and date: Satış
        // Faturası A-12 05.03.2011.
        db::Query::run(firm.tr,
                       QStringLiteral("insert into IRSFAT (REFNO, TIPI, CARIREFNO, FATSERI, FATNO, "
                                      "FATTARIHI) values (9001, 'Satış Faturası', 901, 'A', 12, "
                                      "'2011-03-05')"));
        // The invoice's own ledger row: the same series, number and date, with EVRAKREFNO 9001
        // pointing at it.
        db::Query::run(firm.tr, QStringLiteral("insert into CARIHAREKET (REFNO, CARIREFNO, TIPI, "
                                               "EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, EVRAKNO, BORC, "
                                               "ALACAK, EVRAKREFNO) values (9101, 901, 'B', "
                                               "'Satış Faturası', '2011-03-05', 'A', 12, 236, 0, "
                                               "9001)"));
        db::Query::run(firm.tr, QStringLiteral("insert into CARIHAREKET (REFNO, CARIREFNO, TIPI, "
                                               "EVRAKTIPI, EVRAKTARIHI, EVRAKSERI, EVRAKNO, BORC, "
                                               "ALACAK, EVRAKREFNO) values (9102, 902, 'A', "
                                               "'Tahsilat Makbuzu', '2011-03-06', 'M', 3, 0, 500, "
                                               "9102)"));
        // A serial unit in a warehouse, a closing of an order and a merged waybill's archived
        // line of a stock card, each record deleted under them; a cheque paid by a bank that
        // still exists.
        db::Query::run(firm.tr, QStringLiteral("insert into DEPO (REFNO) values (903)"));
        db::Query::run(firm.tr, QStringLiteral("insert into STOK (REFNO) values (904)"));
        db::Query::run(firm.tr, QStringLiteral("insert into SERI (REFNO, SERINO, DEPO) values "
                                               "(9401, 'S1', 903)"));
        // No order 9301 is inserted, so this row names a missing record from the start and needs
        // no delete below.
        db::Query::run(firm.tr, QStringLiteral("insert into SIPKAPAT (REFNO, SIPREFNO, EVRSERI, "
                                               "EVRNO, EVRTARIH) values (9501, 9301, 'B', 7, "
                                               "'2011-04-02')"));
        db::Query::run(firm.tr, QStringLiteral("insert into IRSARSIV (REFNO, TIPI, IRSERI, IRNO, "
                                               "IRTARIHI) values (9601, 'Satış İrsaliyesi', 'C', "
                                               "5, '2011-02-01')"));
        // The line has no series, number or date among its values; the log is expected to show
        // those of its waybill 9601, reached by IRSARSIVREFNO: C-5 01.02.2011.
        db::Query::run(firm.tr, QStringLiteral("insert into IRSARKALEM (REFNO, IRSARSIVREFNO, "
                                               "STOKREFNO) values (9701, 9601, 904)"));
        db::Query::run(firm.tr, QStringLiteral("insert into CEKV2 (REFNO, TAHBANKA) values (9801, "
                                               "902)"));
        db::Query::run(firm.tr, QStringLiteral("delete from CARI where REFNO = 901"));
        db::Query::run(firm.tr, QStringLiteral("delete from DEPO where REFNO = 903"));
        db::Query::run(firm.tr, QStringLiteral("delete from STOK where REFNO = 904"));
        // Committed so that the update, on its own connection, sees the rows.
        firm.tr.commit();
    }
    QString invoiceBefore, ledgerBefore;
    {
        DirectDatabase firm(period2011);
        invoiceBefore = rowText(firm.tr, kInvoiceRows);
        ledgerBefore = rowText(firm.tr, kLedgerRows);
    }
    // Two empty texts would be equal as well, and the comparison after the update would prove
    // nothing.
    ASSERT_FALSE(invoiceBefore.isEmpty());
    fillPackage();
    // The real comparison in place of the fixture's structures_, since the keys must truly be
    // added to the database.
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    const std::string log = recorded_.log.join(QLatin1Char('\n')).toStdString();
    // A key left out because of the firm's rows does not count as a failed database.
    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString()
                                 << "\n"
                                 << log;
    // contains() looks for a whole line of the log, so the three leading spaces and the
    // punctuation count, while the order of the lines does not. SERI has no document to name and
    // SIPKAPAT no type, so the table's name stands in their place.
    for (const QString& line :
         {QStringLiteral("Olmayan bir kaydı gösteren kayıtlar var : IRSFAT.CARIREFNO -> CARI "
                         "(FK_IRSFAT_CARI); bu bağ eklenmedi, aşağıdaki kayıtlar değiştirilmedi"),
          QStringLiteral("   Satış Faturası A-12 05.03.2011 : kayıt no 9001, CARIREFNO = 901 "
                         "(CARI tablosunda yok)"),
          QStringLiteral("Olmayan bir kaydı gösteren kayıtlar var : CARIHAREKET.CARIBAG -> CARI "
                         "(FK_CARIHAREKET_CARI); bu bağ eklenmedi, aşağıdaki kayıtlar "
                         "değiştirilmedi"),
          QStringLiteral("   Satış Faturası A-12 05.03.2011 : kayıt no 9101, CARIBAG = 901 "
                         "(CARI tablosunda yok)"),
          QStringLiteral("   SERI : kayıt no 9401, DEPO = 903 (DEPO tablosunda yok)"),
          QStringLiteral("   SIPKAPAT B-7 02.04.2011 : kayıt no 9501, SIPREFNO = 9301 (SIPARIS "
                         "tablosunda yok)"),
          QStringLiteral("   Satış İrsaliyesi C-5 01.02.2011 : kayıt no 9701, STOKREFNO = 904 "
                         "(STOK tablosunda yok)")})
        EXPECT_TRUE(recorded_.log.contains(line)) << line.toStdString() << "\n" << log;
    // The order's key, which no row keeps out, is added; the receipt's row takes its account.
    EXPECT_FALSE(recorded_.log.join(QLatin1Char('\n')).contains(QStringLiteral("SIPARIS."))) << log;
    DirectDatabase firm(period2011);
    EXPECT_EQ(rowText(firm.tr, kInvoiceRows), invoiceBefore);
    EXPECT_EQ(rowText(firm.tr, kLedgerRows), ledgerBefore);
    EXPECT_FALSE(hasConstraint(firm.tr, QStringLiteral("FK_IRSFAT_CARI")));
    EXPECT_FALSE(hasConstraint(firm.tr, QStringLiteral("FK_CARIHAREKET_CARI")));
    EXPECT_TRUE(hasConstraint(firm.tr, QStringLiteral("FK_SIPARIS_CARI")));
    // Never dropped above: the key withheld from IRSFAT costs the table none of its others.
    EXPECT_TRUE(hasConstraint(firm.tr, QStringLiteral("FK_IRSFAT_DEPO")));
    for (const QString& withheld :
         {QStringLiteral("FK_SERI_DEPO"), QStringLiteral("FK_SIPKAPAT_SIPARIS"),
          QStringLiteral("FK_IRSARKALEM_STOK")})
        EXPECT_FALSE(hasConstraint(firm.tr, withheld)) << withheld.toStdString();
    // Added because TAHBANKA names account 902, which exists.
    EXPECT_TRUE(hasConstraint(firm.tr, QStringLiteral("FK_CEKV2_TAHSIL_CARI")));
    // The serial still names the missing warehouse; the update has not emptied the column to make
    // the key fit.
    EXPECT_EQ(rowText(firm.tr, QStringLiteral("select DEPO from SERI where REFNO = 9401")),
              QStringLiteral("DEPO=903"));
    // LIST skips nulls, so coalesce turns them into 0 to keep each row's place. Row 9101 gives 0,
    // as its account 901 is gone and CARIBAG was left empty, and row 9102 gives 902.
    EXPECT_EQ(
        db::Query::scalar(firm.tr, QStringLiteral("select list(coalesce(CARIBAG, 0)) from "
                                                  "(select CARIBAG from CARIHAREKET where REFNO in "
                                                  "(9101, 9102) order by REFNO)"))
            .toString(),
        QStringLiteral("0,902"));
}

// The same firm once its rows are corrected: the next update adds the keys it left out.
TEST_F(ReferenceKeysUpdateTest, AFirmWhoseRowsNameNothingMissingTakesEveryKey)
{
    const QString period2011 = paths().periodDatabase(demoCompany(), period());
    {
        DirectDatabase firm(period2011);
        // Only this key is taken away, so it is the one the update has to bring back.
        db::Query::run(firm.tr,
                       QStringLiteral("alter table IRSFAT drop constraint FK_IRSFAT_CARI"));
        firm.tr.commit();
        // The same account number and invoice as in the test above, but the account is not
        // deleted.
        db::Query::run(firm.tr, QStringLiteral("insert into CARI (REFNO, UNVANI) values (901, "
                                               "'DURAN CARİ')"));
        db::Query::run(firm.tr,
                       QStringLiteral("insert into IRSFAT (REFNO, TIPI, CARIREFNO, FATSERI, FATNO, "
                                      "FATTARIHI) values (9001, 'Satış Faturası', 901, 'A', 12, "
                                      "'2011-03-05')"));
        firm.tr.commit();
    }
    fillPackage();
    ComparerStructureUpdate comparison;

    const UpdateOutcome outcome =
        UpdateProcedure(comparison, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.clean()) << outcome.failedDatabases.join(QLatin1Char('\n')).toStdString();
    // "Olmayan" is the first word of the line that heads each list of such rows, so without it no
    // key was withheld.
    EXPECT_FALSE(recorded_.log.join(QLatin1Char('\n')).contains(QStringLiteral("Olmayan")));
    DirectDatabase firm(period2011);
    EXPECT_TRUE(hasConstraint(firm.tr, QStringLiteral("FK_IRSFAT_CARI")));
}
