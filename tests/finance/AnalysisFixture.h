#pragma once
// A small company for the account analysis, its figures worked out by hand (working date
// 31 March 2026, currency TL):
//   ALFA TİCARET (KADIKÖY / İSTANBUL, group BAYİ): sales invoice 500 of 20 Feb due 11 Mar,
//     receipt 400 on 5 Mar, sales invoice 200 of 20 Mar due 10 Apr: owes 300 (on 15 Mar: 100).
//   BETA LTD (supplier): opening debit 100 on 1 Mar, purchase invoice 250 of 10 Mar without a
//     due date: is owed 150.
//   GAMA: 80 debit on 2 Mar, 80 credit on 3 Mar: settled.
//   DELTA (İZMİR, group BAYİ): opening debit 1000 on 15 Jan: owes 1000.
#include "FinanceBuilders.h"
#include "core/Session.h"
#include "finance/LedgerKinds.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"

#include <QHash>
#include <gtest/gtest.h>

namespace analysis {

inline const QDate Jan15(2026, 1, 15);
inline const QDate Feb20(2026, 2, 20);
inline const QDate Mar1(2026, 3, 1);
inline const QDate Mar2(2026, 3, 2);
inline const QDate Mar3(2026, 3, 3);
inline const QDate Mar5(2026, 3, 5);
inline const QDate Mar10(2026, 3, 10);
inline const QDate Mar11(2026, 3, 11);
inline const QDate Mar15(2026, 3, 15);
inline const QDate Mar20(2026, 3, 20);
inline const QDate Mar31(2026, 3, 31);
inline const QDate Apr10(2026, 4, 10);

class Fixture : public ::testing::Test
{
public:
    TempDatabase t;
    int tl = 0;
    int customerType = 0;
    int supplierType = 0;
    int dealerGroup = 0;
    QHash<QString, int> accounts;

    int account(const char* title) const { return accounts.value(QString::fromUtf8(title)); }

protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Mar31;
        core::session().UserName = QStringLiteral("ADMIN");
        db::Transaction& tr = t.tr();
        tl = fin::currency(tr, QStringLiteral("TL"));
        customerType = fin::cariType(tr, QStringLiteral("MÜŞTERİ"));
        supplierType = fin::cariType(tr, QStringLiteral("TEDARİKÇİ"));
        dealerGroup = testrows::row(tr, QStringLiteral("CRGRP"),
                                    {{QStringLiteral("GRUPADI"), QStringLiteral("BAYİ")}});

        const int alfa = card("ALFA TİCARET", customerType, "KADIKÖY", "İSTANBUL", dealerGroup);
        invoice(alfa, finance::LedgerKind::SatisFaturasi, Feb20, Mar11, 500);
        fin::post(tr, fin::row(alfa, Mar5, 0, 400, finance::LedgerKind::TahsilatMakbuzu));
        invoice(alfa, finance::LedgerKind::SatisFaturasi, Mar20, Apr10, 200);

        const int beta = card("BETA LTD", supplierType, "", "", 0);
        fin::post(tr, fin::row(beta, Mar1, 100, 0));
        invoice(beta, finance::LedgerKind::AlisFaturasi, Mar10, QDate(), 250);

        const int gama = card("GAMA", customerType, "", "", 0);
        fin::post(tr, fin::row(gama, Mar2, 80, 0));
        fin::post(tr, fin::row(gama, Mar3, 0, 80, finance::LedgerKind::TahsilatMakbuzu));

        const int delta = card("DELTA", customerType, "", "İZMİR", dealerGroup);
        fin::post(tr, fin::row(delta, Jan15, 1000, 0));
    }

    int card(const char* title, int type, const char* district, const char* province, int group)
    {
        finance::CariCard c;
        c.UNVANI = QString::fromUtf8(title);
        c.TIPREFNO = type;
        c.ILCE = QString::fromUtf8(district);
        c.IL = QString::fromUtf8(province);
        c.GRUPREFNO = group;
        c.YETKILI = QStringLiteral("YETKİLİ ") + c.UNVANI;
        c.TEL1 = QStringLiteral("2160000000");
        const int key = finance::CariStore::save(t.tr(), c, std::nullopt);
        accounts.insert(c.UNVANI, key);
        return key;
    }

    // An invoice header with its due date (none when invalid) and its ledger row.
    void invoice(int account, const QString& kind, const QDate& date, const QDate& due,
                 double amount)
    {
        const int key =
            testrows::row(t.tr(), QStringLiteral("IRSFAT"),
                          {{QStringLiteral("TIPI"), kind},
                           {QStringLiteral("CARIREFNO"), account},
                           {QStringLiteral("FATTARIHI"), date},
                           {QStringLiteral("VADTAR"), due.isValid() ? QVariant(due) : QVariant()}});
        const bool sale = kind == finance::LedgerKind::SatisFaturasi;
        fin::post(t.tr(),
                  fin::row(account, date, sale ? amount : 0, sale ? 0 : amount, kind, 0, key));
    }
};

} // namespace analysis
