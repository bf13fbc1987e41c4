#pragma once
// The program-wide copy of the company's AYARLAR row, with the sales point's quick-sale
// override from SANOKAYAR.
#include <QString>
#include <QVariantMap>
#include <optional>

namespace core {

// Each field is named as its AYARLAR column; integer flags mean 1 = on.
struct CompanySettingsRecord
{
    int DVZKULLANIM = 0;
    int ALTERDVZ = 0;
    int MIKTARHESABI = 0;
    int EBA = 0;
    int STKMIKKONTROL = 0;
    int SERIKONTROL = 0;
    qint16 KAYDETMEDENYAZMA = 0;
    qint16 KDVORANGOSTER = 0;
    qint16 FTDETAYACK = 0;
    qint16 FSEVKGOS = 0;
    int ALFATSONFIYAT = 0;
    int SATFATSONFIYAT = 0;
    qint16 RENKVAR = 0;
    qint16 BEDENVAR = 0;
    int DEFDEPO = 0;
    qint16 SFKDVDAHIL = 0;
    qint16 AFKDVDAHIL = 0;
    int PERGRPREFNO = 0;
    int HSCARIREFNO = 0;
    QString HSFATSERI;
    int HSDEPOREFNO = 0;
};

// Fills the settings from the first AYARLAR row (column name -> value). A null or missing
// column reads as 0 (the series as empty), so an empty table gives all zeros.
CompanySettingsRecord companySettingsFromRow(const QVariantMap& row);

// The user's point of sale of the working company takes its quick-sale customer, series and
// warehouse from its SANOKAYAR row (columns HSCARIREFNO, HSFATSERI, DEPOREFNO); a point of
// sale without such a row empties them.
void applySalesPointOverride(CompanySettingsRecord& settings,
                             const std::optional<QVariantMap>& sanokayarRow);

} // namespace core
