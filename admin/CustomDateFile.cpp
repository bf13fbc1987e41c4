/*
 * Holds the fixed lists the date-range editor offers and a table of per-window defaults that is
 * read from and written to an INI file. load fills the table, apply and reset change single rows
 * in memory, and the disk is touched again when write is called. find decides which rows count as
 * the same window, and apply and reset rely on its match. An empty table is stored as no file at
 * all.
 */
#include "admin/CustomDateFile.h"

#include "core/IniFile.h"

#include <QFile>

namespace ravon {

namespace {

// load and toIni share these on-disk names; after a change here, load would find no such key in
// files written earlier and use its default.
const QString kFormAdi = QStringLiteral("FormAdı");
const QString kBasTarih = QStringLiteral("BasTarih");
const QString kSonTarih = QStringLiteral("SonTarih");
const QString kBTXAy = QStringLiteral("BTXAy");
const QString kSTXAy = QStringLiteral("STXAy");
const QString kBTXGun = QStringLiteral("BTXGun");
const QString kSTXGun = QStringLiteral("STXGun");

} // namespace

const QList<DateRangeWindow>& dateRangeWindows()
{
    // Built on the first call and kept for the run, so the returned reference stays valid. A
    // display name is also the section name, so rewording one cuts it off from rows saved under
    // the old text.
    static const QList<DateRangeWindow> windows = {
        {QStringLiteral("Stok Hareket Kartı"), QStringLiteral("StkHrkFrm")},
        {QStringLiteral("Depo Evrak Listesi ( Depo Giriş, Çıkış ve Depolar Arası Sevk )"),
         QStringLiteral("DepoEvrkFrm")},
        {QStringLiteral("Cari Detaylı Stok Hareket Raporu"), QStringLiteral("StkHrkCDFrm")},
        {QStringLiteral("Cari Hareket Kartı"), QStringLiteral("CariHrk")},
        {QStringLiteral("Sipariş Listesi"), QStringLiteral("SiparisListFrm")},
        {QStringLiteral("İrsaliye ve Fatura Evrak Listesi"), QStringLiteral("IrsFatListFrm")},
        {QStringLiteral("Taksitli Satışlar Listesi"), QStringLiteral("TakSatListFrm")},
        {QStringLiteral("Dönemsel Satınalma Raporu"), QStringLiteral("SatinalmaRapFrm")},
        {QStringLiteral("Dönemsel Satış Raporu"), QStringLiteral("SatisRapFrm")},
        {QStringLiteral("Satışların Maliyeti ve Kazanç Analizi"), QStringLiteral("SatisRapFrm1")},
        {QStringLiteral("Makbuz Listesi ( Tahsilat ve Ödeme )"), QStringLiteral("MakbuzListFrm")},
        {QStringLiteral("Çek Bordroları Listeleri"), QStringLiteral("CekBrdListFrm")},
        {QStringLiteral("Çek Listesi"), QStringLiteral("CekSecFrm")},
        {QStringLiteral("Senet Bordroları Listeleri"), QStringLiteral("SenetBrdListFrm")},
        {QStringLiteral("Senet Listesi"), QStringLiteral("SenetSecFrm")},
        {QStringLiteral("Kredi Kartı Tahsilat Listesi"), QStringLiteral("KKTahListFrm")},
        {QStringLiteral("Dekont Listesi ( Borç, Alacak ve Virman Dekontu )"),
         QStringLiteral("DekontListFrm")},
        {QStringLiteral("Gidere Virman Dekontu Listesi"), QStringLiteral("GidVirListFrm")},
        {QStringLiteral("Gider Kalemi Alacaklandırma Fişi Listesi"),
         QStringLiteral("GidAlaListFrm")},
        {QStringLiteral("Gider Hareket Kartı"), QStringLiteral("GiderHrkFrm")},
        {QStringLiteral("Gider Analiz İşlemleri"), QStringLiteral("GidAnalizFrm")},
        {QStringLiteral("Çek Operasyonları"), QStringLiteral("CekOperasyonFrm")},
        {QStringLiteral("Senet Operasyonları"), QStringLiteral("SenetOperasyonFrm")},
        {QStringLiteral("Kasa Raporları"), QStringLiteral("KasaRapFrm")},
        {QStringLiteral("Yapılacak Tahsilatlar Raporu"), QStringLiteral("BeklenenFrm")},
        {QStringLiteral("Yapılacak Ödemeler Raporu"), QStringLiteral("BeklenenFrm1")},
        {QStringLiteral("Dönemsel Gelir Tablosu ve Kar Analizi"), QStringLiteral("GelTabFrm")},
        {QStringLiteral("Finansal Faaliyet Raporu"), QStringLiteral("FaaliyetFrm")},
        {QStringLiteral("Muhasebe Ön Bilgilendirme"), QStringLiteral("MuhasebeFrm")},
        {QStringLiteral("Üretime Sevk Listesi"), QStringLiteral("SevkListFrm")},
        {QStringLiteral("Üretim Sonuç Fişi Listesi"), QStringLiteral("UrSonListFrm")},
        {QStringLiteral("S.Dışı Üretim Evrak Listesi"), QStringLiteral("StdDisiListFrm")},
        {QStringLiteral("Miktarsal Üretim Analizi"), QStringLiteral("UrRapFrm")},
    };
    return windows;
}

const QStringList& startRuleTexts()
{
    // The position is the stored code: 0 is today, 1 the start of the month, 3 the start of the
    // month X months back. Inserting or reordering texts would change the meaning of saved files.
    static const QStringList texts = {
        QStringLiteral("Günün tarihi"),
        QStringLiteral("Bulunulan ayın başı"),
        QStringLiteral("Bulunulan yılın başı"),
        QStringLiteral("Bulunulan aydan X ay önceki ayın başı"),
        QStringLiteral("Bulunulan günden X gün öncesi"),
    };
    return texts;
}

const QStringList& endRuleTexts()
{
    // Numbered like the start list but looking forward: 3 is the end of the month X months ahead,
    // with X taken from STARIHXAY.
    static const QStringList texts = {
        QStringLiteral("Günün tarihi"),
        QStringLiteral("Bulunulan ayın sonu"),
        QStringLiteral("Bulunulan yılın sonu"),
        QStringLiteral("Bulunulan aydan X ay sonraki ayın sonu"),
        QStringLiteral("Bulunulan günden X gün sonrası"),
    };
    return texts;
}

void CustomDateTable::load(const QString& path)
{
    // Cleared before the file is read, so a load that fails leaves an empty table, not the rows of
    // an earlier file.
    rows_.clear();
    core::IniFile ini;
    if (!ini.load(path))
        return;
    for (const QString& section : ini.sections()) {
        DateDefaultRow row;
        row.MODULAD = section;
        row.FORMADI = ini.readString(section, kFormAdi, QStringLiteral("Yok"));
        // The default 0 is itself a rule code, so a missing BasTarih or SonTarih reads as today's
        // date.
        row.BASTARIH = ini.readInteger(section, kBasTarih, 0);
        row.SONTARIH = ini.readInteger(section, kSonTarih, 0);
        row.BTARIHXAY = ini.readInteger(section, kBTXAy, 0);
        row.STARIHXAY = ini.readInteger(section, kSTXAy, 0);
        row.BTARIHXGUN = ini.readInteger(section, kBTXGun, 0);
        row.STARIHXGUN = ini.readInteger(section, kSTXGun, 0);
        rows_ << row;
    }
}

int CustomDateTable::find(const QString& displayName) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].MODULAD.compare(displayName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CustomDateTable::apply(const DateDefaultRow& row)
{
    const int index = find(row.MODULAD);
    // A replacement keeps the old position, so editing a window does not move its section in the
    // file.
    if (index >= 0)
        rows_[index] = row;
    else
        rows_ << row;
}

void CustomDateTable::reset(const QString& displayName)
{
    const int index = find(displayName);
    // Later rows move up by one, so an index kept from an earlier find is stale after this.
    if (index >= 0)
        rows_.removeAt(index);
}

core::IniFile CustomDateTable::toIni() const
{
    core::IniFile ini;
    for (const DateDefaultRow& row : rows_) {
        // BTX keys carry the start of the range and STX keys its end. load holds the same pairing
        // in reverse, so the two must change together.
        ini.writeString(row.MODULAD, kFormAdi, row.FORMADI);
        ini.writeInteger(row.MODULAD, kBasTarih, row.BASTARIH);
        ini.writeInteger(row.MODULAD, kSonTarih, row.SONTARIH);
        ini.writeInteger(row.MODULAD, kBTXAy, row.BTARIHXAY);
        ini.writeInteger(row.MODULAD, kSTXAy, row.STARIHXAY);
        ini.writeInteger(row.MODULAD, kBTXGun, row.BTARIHXGUN);
        ini.writeInteger(row.MODULAD, kSTXGun, row.STARIHXGUN);
    }
    return ini;
}

bool CustomDateTable::write(const QString& path, QString* error) const
{
    if (rows_.isEmpty())
        return removeCustomDateFile(path, error);
    return toIni().save(path, error);
}

bool removeCustomDateFile(const QString& path, QString* error)
{
    QFile file(path);
    // A file that was never there counts as removed; exists is asked first because remove fails on
    // a missing file.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace ravon
