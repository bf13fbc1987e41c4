/*
 * Fills the variables and line dataset that the bordereau templates print from. Both fill
 * functions go through setHeader first, which sets the title, date, series, number and account
 * details, and then build one dataset row per line in the order the bordereau holds them. The
 * lines come from the Bordereau passed in and only the account is read from the database, so
 * unsaved edits print as they stand. Nothing is written back to the bordereau or the store.
 */
#include "finance/BordereauReport.h"

#include "finance/CariStore.h"
#include "finance/NoteWords.h"
#include "finance/PortfolioKinds.h"

namespace finance {

namespace {

void setHeader(ReportData& d, db::Transaction& tr, const Bordereau& b)
{
    const BordereauHeader& h = b.header;
    d.setVariable(QStringLiteral("BRDTIPI"), portfolio::kindTitle(b.family, b.kind));
    d.setVariable(QStringLiteral("TARIH"), h.TARIH);
    d.setVariable(QStringLiteral("EVRAKSERI"), h.EVRAKSERI);
    d.setVariable(QStringLiteral("EVRAKNO"), h.EVRAKNO.isValid() && !h.EVRAKNO.isNull()
                                                 ? QString::number(h.EVRAKNO.toDouble(), 'f', 0)
                                                 : QString());
    // The note forms print the account's address and contacts too.
    const QStringList fields{
        QStringLiteral("UNVANI"), QStringLiteral("YETKILI"),    QStringLiteral("ADRES"),
        QStringLiteral("ILCE"),   QStringLiteral("IL"),         QStringLiteral("TEL1"),
        QStringLiteral("TEL2"),   QStringLiteral("FAX"),        QStringLiteral("GSM"),
        QStringLiteral("EMAIL"),  QStringLiteral("VERDAIRESI"), QStringLiteral("VERGINO")};
    const QVariantMap a = CariStore::contactFields(tr, h.CARIREFNO);
    // Every listed name is set even when the account has no such value: a missing key reads as
    // empty text, so each variable exists for the template.
    for (const QString& f : fields)
        d.setVariable(f, a.value(f).toString());
}

} // namespace

QString bordereauTemplateName(portfolio::Family family)
{
    return family == portfolio::Family::Note ? QStringLiteral("SenetBordro.fr3")
                                             : QStringLiteral("CekBordro.fr3");
}

QString noteFormTemplateName()
{
    return QStringLiteral("senet.frf");
}

void fillBordereauReport(ReportData& d, db::Transaction& tr, const Bordereau& b)
{
    setHeader(d, tr, b);
    if (b.family == portfolio::Family::Note) {
        ReportDataset lines({QStringLiteral("VADTARIHI"), QStringLiteral("SENETNO"),
                             QStringLiteral("TUTAR"), QStringLiteral("SENETTIPI"),
                             QStringLiteral("ASILBORCLU")});
        // Values are given in the order of the column names above, so a column added or moved
        // there must be added or moved here as well.
        for (const BordereauLine& l : b.lines)
            lines.appendRow({l.data.VADTARIHI, l.data.NUMBER, l.data.TUTAR.toVariant(), l.data.TYPE,
                             l.data.ASILBORCLU});
        d.setDataset(QStringLiteral("Senetler"), lines);
        return;
    }
    // Reached for cheques only, since the note branch has returned. Cheques carry bank, branch,
    // place of drawing and account number columns, which the note dataset leaves out.
    ReportDataset lines(
        {QStringLiteral("VADTARIHI"), QStringLiteral("BANKA"), QStringLiteral("CEKNO"),
         QStringLiteral("TUTAR"), QStringLiteral("CEKTIPI"), QStringLiteral("SUBE"),
         QStringLiteral("KESIDEYERI"), QStringLiteral("ASILBORCLU"), QStringLiteral("BANKHESNO")});
    for (const BordereauLine& l : b.lines)
        lines.appendRow({l.data.VADTARIHI, l.data.BANKA, l.data.NUMBER, l.data.TUTAR.toVariant(),
                         l.data.TYPE, l.data.SUBE, l.data.KESIDEYERI, l.data.ASILBORCLU,
                         l.data.BANKHESNO});
    d.setDataset(QStringLiteral("Cekler"), lines);
}

void fillNoteFormReport(ReportData& d, db::Transaction& tr, const Bordereau& b)
{
    setHeader(d, tr, b);
    // The words are print fields only: the lines' stored data stay as they are.
    ReportDataset lines({QStringLiteral("VADTARIHI"), QStringLiteral("SENETNO"),
                         QStringLiteral("TUTAR"), QStringLiteral("SENETTIPI"),
                         QStringLiteral("ASILBORCLU"), QStringLiteral("YAZTL"),
                         QStringLiteral("YAZKR")});
    for (const BordereauLine& l : b.lines) {
        // The words are worked out from the line's amount on each fill, so they follow an edited
        // TUTAR.
        const NoteAmountWords words = noteAmountWords(l.data.TUTAR);
        lines.appendRow({l.data.VADTARIHI, l.data.NUMBER, l.data.TUTAR.toVariant(), l.data.TYPE,
                         l.data.ASILBORCLU, words.lira, words.kurus});
    }
    d.setDataset(QStringLiteral("Senetler"), lines);
}

} // namespace finance
