/*
 * Holds the rules of cheque and note bordereaux by family and kind number, 1 to 8: table names,
 * titles, ledger kinds, the position that goes with a kind, and which instruments a kind may take.
 * Titles and ledger kinds are found at kind - 1, so the order of those lists is the numbering
 * itself. eligibility says as an SQL condition what eligible tests on values already read, so the
 * two must change together.
 */
#include "finance/PortfolioKinds.h"

#include "db/IntCount.h"
#include "finance/LedgerKinds.h"

#include <stdexcept>

namespace finance {

namespace portfolio {

// The values are filled by position and nearly all are strings, so the compiler would not notice
// two of them swapped; both families must follow the field order of Tables. The objects are
// static, so the returned reference stays valid after the call.
const Tables& tables(Family family)
{
    static const Tables cheque{QStringLiteral("CEKV2"),  QStringLiteral("CEKBORDRO"),
                               QStringLiteral("CEKHRK"), QStringLiteral("CEKREFNO"),
                               QStringLiteral("CEKNO"),  QStringLiteral("CEKTIPI"),
                               QStringLiteral("CEK"),    true};
    static const Tables note{QStringLiteral("SENETV2"),  QStringLiteral("SENETBORDRO"),
                             QStringLiteral("SENETHRK"), QStringLiteral("SENETREFNO"),
                             QStringLiteral("SENETNO"),  QStringLiteral("SENETTIPI"),
                             QStringLiteral("SENET"),    false};
    return family == Family::Cheque ? cheque : note;
}

namespace {

// Entry titles (Giriş) take the first four places and exit titles (Çıkış) the last four: kind 7 is
// at index 6, "Tahsile Çek Çıkış Bordrosu". A title put in between would shift the later kinds in
// both kindTitle and kindOfTitle.
const QStringList& titles(Family family)
{
    static const QStringList cheque{QStringLiteral("Çek Giriş Bordrosu"),
                                    QStringLiteral("İade Çek Giriş Bordrosu"),
                                    QStringLiteral("Tahsilden İade Çek Giriş Bordrosu"),
                                    QStringLiteral("Teminattan İade Çek Giriş Bordrosu"),
                                    QStringLiteral("Çek Çıkış Bordrosu"),
                                    QStringLiteral("İade Çek Çıkış Bordrosu"),
                                    QStringLiteral("Tahsile Çek Çıkış Bordrosu"),
                                    QStringLiteral("Teminata Çek Çıkış Bordrosu")};
    static const QStringList note{QStringLiteral("Senet Giriş Bordrosu"),
                                  QStringLiteral("İade Senet Giriş Bordrosu"),
                                  QStringLiteral("Tahsilden İade Senet Giriş Bordrosu"),
                                  QStringLiteral("Teminattan İade Senet Giriş Bordrosu"),
                                  QStringLiteral("Senet Çıkış Bordrosu"),
                                  QStringLiteral("İade Senet Çıkış Bordrosu"),
                                  QStringLiteral("Tahsile Senet Çıkış Bordrosu"),
                                  QStringLiteral("Teminata Senet Çıkış Bordrosu")};
    return family == Family::Cheque ? cheque : note;
}

} // namespace

QString kindTitle(Family family, int kind)
{
    // QList::at needs a valid index, so the range is tested first; kind 0 or 9 gives an empty
    // title, where ledgerKind throws.
    return isKind(kind) ? titles(family).at(kind - 1) : QString();
}

LedgerDocKind ledgerKind(Family family, int kind)
{
    // A kind outside 1-8 has no rows: a text made up for it would select or delete those of
    // every kind.
    if (!isKind(kind))
        throw std::out_of_range("no bordereau kind");
    const QList<LedgerDocKind>& kinds = family == Family::Cheque
                                            ? LedgerKind::chequeBordereauKinds()
                                            : LedgerKind::noteBordereauKinds();
    // The LedgerKind lists must keep the order of titles, or a bordereau would post under the
    // ledger kind of another.
    return kinds.at(kind - 1);
}

int kindOfTitle(Family family, const QString& title)
{
    // indexOf gives -1 for a title it does not find, which becomes 0, no kind at all; "Çek Çıkış
    // Bordrosu" at index 4 becomes 5. The whole title must match, and a note title looked up among
    // the cheques gives 0 as well.
    return counts::asInt(titles(family).indexOf(title)) + 1;
}

// The return entries undo the exits: 5 leads to CiroEdildi and 2 takes from there back to
// Portfoyde, as 3 does for 7 and 4 for 8. No kind takes an instrument out of IadeEdildi, where 6
// leads. A number that is no kind gets an empty position.
QString positionOfKind(int kind)
{
    if (isEntryKind(kind))
        return Position::Portfoyde;
    switch (kind) {
    case 5:
        return Position::CiroEdildi;
    case 6:
        return Position::IadeEdildi;
    case 7:
        return Position::Tahsilde;
    case 8:
        return Position::Teminatta;
    default:
        return {};
    }
}

// positionOfKind returns none of these five, so a position set by a bordereau kind is not counted
// as an operation.
bool recordsOperation(const QString& position)
{
    static const QStringList operations{Position::TahsilEdildi, Position::TahsilEdildiBanka,
                                        Position::Odendi, Position::OdendiBanka, Position::Iptal};
    return operations.contains(position);
}

// There is no empty answer here: a number outside 1 to 8 also gets one of the two letters, so the
// range has to be checked beforehand.
QString directionOfKind(int kind)
{
    return isEntryKind(kind) ? QStringLiteral("G") : QStringLiteral("Ç");
}

// The order is relied on: defaultInstrumentType takes the customer's type from index 0 and the
// firm's own from index 1.
QStringList instrumentTypes(Family family)
{
    if (family == Family::Cheque)
        return {QStringLiteral("Müşteri Çeki"), QStringLiteral("Firma Çeki")};
    return {QStringLiteral("Müşteri Senedi"), QStringLiteral("Firma Senedi")};
}

// Kinds 1 and 6 start with the customer's paper and kind 5 with the firm's own; the others have no
// default and give an empty text.
QString defaultInstrumentType(Family family, int kind)
{
    const QStringList types = instrumentTypes(family);
    if (kind == 1 || kind == 6)
        return types.at(0);
    if (kind == 5)
        return types.at(1);
    return {};
}

// The account is bound only when the condition has an :ACCOUNT placeholder. For kinds 5, 7 and 8
// the map stays empty, so the values match the statement.
QVariantMap Eligibility::params(int account) const
{
    return usesAccount ? QVariantMap{{QStringLiteral("ACCOUNT"), account}} : QVariantMap{};
}

// Position texts are constants written into the condition between quotes, and only the account is
// a parameter. The flag beside each condition must say whether it names :ACCOUNT, since params
// goes by the flag and not by the text.
Eligibility eligibility(int kind)
{
    const QString portfolio = QStringLiteral("POZISYON = '") + Position::Portfoyde + '\'';
    switch (kind) {
    case 2:
        return {QStringLiteral("CARIREFNO = :ACCOUNT and POZISYON = '") + Position::CiroEdildi +
                    '\'',
                true};
    case 3:
        return {QStringLiteral("CARIREFNO = :ACCOUNT and POZISYON = '") + Position::Tahsilde + '\'',
                true};
    case 4:
        return {QStringLiteral("CARIREFNO = :ACCOUNT and POZISYON = '") + Position::Teminatta +
                    '\'',
                true};
    // Compares GIRISCARI, the account the instrument came in from, and not CARIREFNO as kinds 2 to
    // 4 do: a paper in the portfolio is returned only to the account that gave it.
    case 6:
        return {QStringLiteral("GIRISCARI = :ACCOUNT and ") + portfolio, true};
    case 5:
    case 7:
    case 8:
        return {portfolio, false};
    // Kind 1 and numbers that are no kind end here. The default result means that no stored
    // instrument fits, as eligible answers false for them, and must not be read as a condition
    // without limits.
    default:
        return {};
    }
}

// holder stands for CARIREFNO and enteredFrom for GIRISCARI in the conditions of eligibility. For
// kind 3 and account 12, an instrument at Tahsilde held by 12 passes and one held by 15 does not;
// kinds 5, 7 and 8 ignore the account.
bool eligible(int kind, const QString& position, int holder, int enteredFrom, int account)
{
    switch (kind) {
    case 2:
        return holder == account && position == Position::CiroEdildi;
    case 3:
        return holder == account && position == Position::Tahsilde;
    case 4:
        return holder == account && position == Position::Teminatta;
    case 6:
        return enteredFrom == account && position == Position::Portfoyde;
    case 5:
    case 7:
    case 8:
        return position == Position::Portfoyde;
    default:
        return false;
    }
}

// Filled by position, so a new text goes into the same place in both sets and in Texts. Where %1
// and %2 stand, they take the instrument's number and a date.
const Texts& texts(Family family)
{
    static const Texts cheque{
        QStringLiteral("HAREKET GÖRMÜŞ ÇEK DEĞİŞTİRİLEMEZ"),
        QStringLiteral("Lütfen Uygun Pozisyondaki Çekler Arasından Seçiniz!\rUygun Pozisyondaki "
                       "Çekleri F10 ile Listeleyebilirsiniz"),
        QStringLiteral("Bu Pozisyonda Çek Bilgileri Değiştirilemez"),
        QStringLiteral("BORDRODA HAREKET GÖRMÜŞ ÇEK VAR SİLİNEMEZ"),
        QStringLiteral("ZATEN TEK ÇEK VAR LÜTFEN BORDROYU SİLİNİZ"),
        QStringLiteral("BU ÇEK HAREKET GÖRMÜŞ SİLİNEMEZ"),
        QStringLiteral("BULUNDUĞUNUZ SATIRA AİT BİLGİLER DOLDURULMADAN SIRALI ÇEK OLUŞTURULAMAZ"),
        QStringLiteral("ÇEK NO ARTIRILABİLİR ÖZELLİKTE BİR NUMARA DEĞİL"),
        QStringLiteral("Seçtiğiniz çeklerden daha önce aktarılmış olan var."),
        QStringLiteral("%1 NOLU ÇEK BU ARADA BAŞKA BİR İŞLEM GÖRMÜŞ, BORDRO KAYDEDİLMEDİ"),
        QStringLiteral("BİR SEFERDE EN FAZLA 100 ÇEK SEÇİLEBİLİR"),
        QStringLiteral("%1 NOLU ÇEKİN SON HAREKETİ %2 TARİHLİ, BORDRO TARİHİ BU TARİHTEN ÖNCE "
                       "OLAMAZ"),
        QStringLiteral("%1 NOLU ÇEKİN SONRAKİ HAREKETİ %2 TARİHLİ, BORDRO TARİHİ BU TARİHTEN "
                       "SONRA OLAMAZ"),
        QStringLiteral("%1 NOLU ÇEKİN SON HAREKETİ %2 TARİHLİ, İŞLEM TARİHİ BU TARİHTEN ÖNCE "
                       "OLAMAZ"),
        QStringLiteral("ÇEK TUTARI EKSİ OLAMAZ"),
        QStringLiteral("VADE TARİHİ OLMAYAN ÇEK VAR, VADE TARİHİ GİRMEDEN KAYIT YAPILAMAZ"),
        QStringLiteral("ÇEK")};
    // Written out in full because the suffixes differ (ÇEKİN but SENEDİN), so swapping one noun
    // for the other would not give correct words. Placeholders must match the cheque text in the
    // same place, so that one call can fill either.
    static const Texts note{
        QStringLiteral("HAREKET GÖRMÜŞ SENET DEĞİŞTİRİLEMEZ"),
        QStringLiteral("Lütfen Uygun Pozisyondaki Senetler Arasından Seçiniz!\rUygun "
                       "Pozisyondaki Senetleri F10 ile Listeleyebilirsiniz"),
        QStringLiteral("Bu Pozisyonda Senet Bilgileri Değiştirilemez"),
        QStringLiteral("BORDRODA HAREKET GÖRMÜŞ SENET VAR SİLİNEMEZ"),
        QStringLiteral("ZATEN TEK SENET VAR LÜTFEN BORDROYU SİLİNİZ"),
        QStringLiteral("BU SENET HAREKET GÖRMÜŞ SİLİNEMEZ"),
        QStringLiteral("BULUNDUĞUNUZ SATIRA AİT BİLGİLER DOLDURULMADAN SIRALI SENET OLUŞTURULAMAZ"),
        QStringLiteral("SENET NO ARTIRILABİLİR ÖZELLİKTE BİR NUMARA DEĞİL"),
        QStringLiteral("Bu Senet Zaten Aktarıldı"),
        QStringLiteral("%1 NOLU SENET BU ARADA BAŞKA BİR İŞLEM GÖRMÜŞ, BORDRO KAYDEDİLMEDİ"),
        QStringLiteral("BİR SEFERDE EN FAZLA 100 SENET SEÇİLEBİLİR"),
        QStringLiteral("%1 NOLU SENEDİN SON HAREKETİ %2 TARİHLİ, BORDRO TARİHİ BU TARİHTEN ÖNCE "
                       "OLAMAZ"),
        QStringLiteral("%1 NOLU SENEDİN SONRAKİ HAREKETİ %2 TARİHLİ, BORDRO TARİHİ BU TARİHTEN "
                       "SONRA OLAMAZ"),
        QStringLiteral("%1 NOLU SENEDİN SON HAREKETİ %2 TARİHLİ, İŞLEM TARİHİ BU TARİHTEN ÖNCE "
                       "OLAMAZ"),
        QStringLiteral("SENET TUTARI EKSİ OLAMAZ"),
        QStringLiteral("VADE TARİHİ OLMAYAN SENET VAR, VADE TARİHİ GİRMEDEN KAYIT YAPILAMAZ"),
        QStringLiteral("SENET")};
    return family == Family::Cheque ? cheque : note;
}

} // namespace portfolio

} // namespace finance
