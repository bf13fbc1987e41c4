/*
 * Picks which instalments to print receipts for and fills the report's two datasets and two
 * variables. receiptsToPrint only filters a list in memory; the filling takes its result and reads
 * the account's open instalments itself.
 */
#include "finance/InstalmentReceiptReport.h"

#include "platform/MemTable.h"

namespace finance {

QString instalmentReceiptTemplateName()
{
    return QStringLiteral("TakTah.FRF");
}

QList<Instalment> receiptsToPrint(const QList<Instalment>& rows, int selected, int choice)
{
    QList<Instalment> chosen;
    if (selected < 0 || selected >= rows.size())
        return chosen;
    const Instalment& t = rows.at(selected);
    // With selected 5 and choice 2 this is 3, so rows 3, 4 and 5 print. With selected 1 and choice
    // 3 it stops at 0, so rows 0 and 1 print.
    const int from = choice > 0 ? qMax(0, selected - choice) : selected;
    for (int i = 0; i < rows.size(); ++i) {
        const Instalment& r = rows.at(i);
        // For choice -1 a selected instalment without a collection date matches nothing, itself
        // included, and the result is empty.
        const bool take = choice == -1 ? r.TAHTARIHI.isValid() && r.TAHTARIHI == t.TAHTARIHI
                                       : i >= from && i <= selected;
        if (take)
            chosen.append(r);
    }
    return chosen;
}

void fillInstalmentReceiptReport(ReportData& d, db::Transaction& tr, int cariRefNo,
                                 const QString& accountName, const db::Decimal& monthlyRate,
                                 const QList<Instalment>& receipts)
{
    // The field names here are what the template refers to and must stay in step with it.
    platform::MemTable collected;
    collected.addField(QStringLiteral("TAKTARIHI"), platform::MemFieldType::Date);
    collected.addField(QStringLiteral("TAHTARIHI"), platform::MemFieldType::Date);
    collected.addField(QStringLiteral("TAHTUTARI"), platform::MemFieldType::Money);
    for (const Instalment& r : receipts) {
        collected.append();
        collected.setValue(QStringLiteral("TAKTARIHI"), r.TARIH);
        collected.setValue(QStringLiteral("TAHTARIHI"), r.TAHTARIHI);
        collected.setValue(QStringLiteral("TAHTUTARI"), r.TAHTUTARI.toVariant());
        collected.post();
    }
    platform::MemTable plan;
    plan.addField(QStringLiteral("TARIH"), platform::MemFieldType::Date);
    plan.addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
    // Read at printing time, so a collection made earlier on this transaction is no longer part of
    // the remaining plan.
    for (const Instalment& r : InstalmentStore(tr).accountInstalments(cariRefNo, true)) {
        plan.append();
        plan.setValue(QStringLiteral("TARIH"), r.TARIH);
        plan.setValue(QStringLiteral("TUTAR"), r.TUTAR.toVariant());
        plan.post();
    }
    d.setVariable(QStringLiteral("VadeOrani"), monthlyRate.toVariant());
    d.setVariable(QStringLiteral("Cari"), accountName);
    d.setDataset(QStringLiteral("Tahsilat"), ReportDataset::fromMemTable(collected));
    d.setDataset(QStringLiteral("KalanPlan"), ReportDataset::fromMemTable(plan));
}

} // namespace finance
