/*
 * Copies database rows, given as maps from column name to value, into a plain settings record. The
 * column helpers turn missing values into 0 or empty text, so no field needs its own check. The
 * sales point override writes into a record already filled, so it has to run after
 * companySettingsFromRow, whose result would otherwise replace it.
 */
#include "core/CompanySettings.h"

namespace {

int intColumn(const QVariantMap& row, const char* name)
{
    return row.value(QLatin1String(name)).toInt();
}

qint16 smallintColumn(const QVariantMap& row, const char* name)
{
    // The column has to hold a value from -32768 to 32767, as the cast keeps only 16 bits.
    return static_cast<qint16>(intColumn(row, name));
}

// Document series are at most four characters wherever they are used.
QString seriesColumn(const QVariantMap& row, const char* name)
{
    // "ABCDE" becomes "ABCD"; a shorter series stays whole.
    return row.value(QLatin1String(name)).toString().left(4);
}

} // namespace

namespace core {

CompanySettingsRecord companySettingsFromRow(const QVariantMap& row)
{
    CompanySettingsRecord s;
    s.DVZKULLANIM = intColumn(row, "DVZKULLANIM");
    s.ALTERDVZ = intColumn(row, "ALTERDVZ");
    s.MIKTARHESABI = intColumn(row, "MIKTARHESABI");
    s.EBA = intColumn(row, "EBA");
    s.STKMIKKONTROL = intColumn(row, "STKMIKKONTROL");
    s.SERIKONTROL = intColumn(row, "SERIKONTROL");
    s.KAYDETMEDENYAZMA = smallintColumn(row, "KAYDETMEDENYAZMA");
    s.KDVORANGOSTER = smallintColumn(row, "KDVORANGOSTER");
    s.FTDETAYACK = smallintColumn(row, "FTDETAYACK");
    s.FSEVKGOS = smallintColumn(row, "FSEVKGOS");
    s.ALFATSONFIYAT = intColumn(row, "ALFATSONFIYAT");
    s.SATFATSONFIYAT = intColumn(row, "SATFATSONFIYAT");
    s.RENKVAR = smallintColumn(row, "RENKVAR");
    s.BEDENVAR = smallintColumn(row, "BEDENVAR");
    s.DEFDEPO = intColumn(row, "DEFDEPO");
    s.SFKDVDAHIL = smallintColumn(row, "SFKDVDAHIL");
    s.AFKDVDAHIL = smallintColumn(row, "AFKDVDAHIL");
    s.PERGRPREFNO = intColumn(row, "PERGRPREFNO");
    s.HSCARIREFNO = intColumn(row, "HSCARIREFNO");
    s.HSFATSERI = seriesColumn(row, "HSFATSERI");
    s.HSDEPOREFNO = intColumn(row, "HSDEPOREFNO");
    return s;
}

void applySalesPointOverride(CompanySettingsRecord& settings,
                             const std::optional<QVariantMap>& sanokayarRow)
{
    // A missing row becomes an empty map, so the three assignments below still run and clear the
    // company's values to 0 and empty text.
    const QVariantMap row = sanokayarRow.value_or(QVariantMap());
    settings.HSCARIREFNO = intColumn(row, "HSCARIREFNO");
    settings.HSFATSERI = seriesColumn(row, "HSFATSERI");
    // The warehouse column is DEPOREFNO in this row, but HSDEPOREFNO in the company's row.
    settings.HSDEPOREFNO = intColumn(row, "DEPOREFNO");
}

} // namespace core
