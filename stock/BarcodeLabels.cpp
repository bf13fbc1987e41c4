/*
 * Keeps the barcode label layout in BARKODAYAR, gathers what a label shows about a stock, and puts
 * labels out in two ways. printOnLabelPrinter drives a label printer call by call through LabelRun
 * and stops at the first failure; sheetLabels builds rows for a report instead. readLayout stores
 * the state of the row it read in the layout, and saveLayout needs that state to notice a change
 * made meanwhile, so the same layout object should go from one to the other. stockRow fills the
 * entries that both outputs take.
 */
#include "stock/BarcodeLabels.h"

#include "core/CurrencyRates.h"
#include "core/PostingRights.h"
#include "core/Refusal.h"
#include "db/ColumnFit.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/LabelPrinter.h"
#include "platform/NumberFormat.h"
#include "platform/report/ReportData.h"
#include "stock/SalePrices.h"

#include <cmath>
#include <utility>

namespace {

// Shared by the read, the stored state and the insert. The insert's values follow this order, so a
// new column must be added here, at the same place in that list, and also in layoutParams,
// readLayout and the update.
const QString kColumns = QStringLiteral(
    "BASLIK, BASLIKVAR, STOKADI, SATISFIYAT, BARKOD, ETIKETEN, ETIKETBOY, ETIKETADET, YON, "
    "BASLIKX, BASLIKY, STKADIX, STKADIY, SATISFX, SATISFY, BARKODX, BARKODY");

// Binds the values by name for both insert and update, so the order here is free. The heading is
// cut to 30 characters, which means the stored text can be shorter than the one in the layout
// passed in.
QVariantMap layoutParams(const stock::BarcodeLabelLayout& l)
{
    return {
        {QStringLiteral("REFNO"), l.REFNO},           {QStringLiteral("BASLIK"), l.BASLIK.left(30)},
        {QStringLiteral("BASLIKVAR"), l.BASLIKVAR},   {QStringLiteral("STOKADI"), l.STOKADI},
        {QStringLiteral("SATISFIYAT"), l.SATISFIYAT}, {QStringLiteral("BARKOD"), l.BARKOD},
        {QStringLiteral("ETIKETEN"), l.ETIKETEN},     {QStringLiteral("ETIKETBOY"), l.ETIKETBOY},
        {QStringLiteral("ETIKETADET"), l.ETIKETADET}, {QStringLiteral("YON"), l.YON},
        {QStringLiteral("BASLIKX"), l.BASLIKX},       {QStringLiteral("BASLIKY"), l.BASLIKY},
        {QStringLiteral("STKADIX"), l.STKADIX},       {QStringLiteral("STKADIY"), l.STKADIY},
        {QStringLiteral("SATISFX"), l.SATISFX},       {QStringLiteral("SATISFY"), l.SATISFY},
        {QStringLiteral("BARKODX"), l.BARKODX},       {QStringLiteral("BARKODY"), l.BARKODY}};
}

// One label run; remembers whether a job is open so that a failure can close it.
class LabelRun
{
public:
    // The width of one label is the full width divided by the labels side by side, as a double:
    // 100 / 3 is 33.33, not 33. ETIKETADET must be at least 1, which printOnLabelPrinter checks
    // first. The printer and the layout are held by reference and must outlive the run.
    LabelRun(platform::LabelPrinter& printer, const stock::BarcodeLabelLayout& layout)
        : p_(printer), l_(layout), width_(double(layout.ETIKETEN) / layout.ETIKETADET),
          direction_(layout.YON + 1)
    {
    }

    // One job: the printer's row of labels of this stock. False at the first failed call.
    bool job(const stock::BarcodeLabelStock& s)
    {
        if (!check(QStringLiteral("A_CreatePrn"), p_.A_CreatePrn(1, QStringLiteral("ppla.txt"))))
            return false;
        // From here on a failure leaves a job open that abandon() has to close. When A_CreatePrn
        // itself fails, the flag stays false and nothing is closed.
        open_ = true;
        if (!check(QStringLiteral("A_Set_Darkness"), p_.A_Set_Darkness(12)))
            return false;
        // Draws the labels of the row one after another, j being the place from the left. A part
        // is drawn when its flag is 1, and the first call that fails ends the job before
        // A_Print_Out.
        for (int j = 0; j < l_.ETIKETADET; ++j) {
            if (l_.BASLIKVAR == 1 &&
                !text(j, l_.BASLIKX, l_.BASLIKY, QStringLiteral("AA"), l_.BASLIK))
                return false;
            if (l_.STOKADI == 1 &&
                !text(j, l_.STKADIX, l_.STKADIY, QStringLiteral("AB"), s.STOKADI))
                return false;
            if (l_.BARKOD == 1 &&
                !check(QStringLiteral("A_Prn_Barcode"),
                       p_.A_Prn_Barcode(x(j, l_.BARKODX), l_.BARKODY * 4, direction_, 'E', 2, 5, 30,
                                        'b', 1, s.BARKOD)))
                return false;
            if (l_.SATISFIYAT == 1 && !text(j, l_.SATISFX, l_.SATISFY, QStringLiteral("AC"),
                                            BarcodeLabels::priceText(s.SFIYAT, s.currency)))
                return false;
        }
        if (!check(QStringLiteral("A_Print_Out"), p_.A_Print_Out(1, 1, 1, 1)))
            return false;
        // Cleared before the close, so that abandon() does not close a second time when A_ClosePrn
        // reports an error.
        open_ = false;
        return check(QStringLiteral("A_ClosePrn"), p_.A_ClosePrn());
    }

    // After a failure inside a job: the job is closed so the printer is free for the next run;
    // its answer no longer changes what the clerk is told.
    void abandon()
    {
        if (open_)
            p_.A_ClosePrn();
        open_ = false;
    }

    QString failedCall;
    int failedCode = 0;

private:
    // Millimetres are multiplied by 4 and rounded once at the end, so the error does not grow
    // along the row. With three labels on a width of 100, position 5 on the second label is 5 * 4
    // + 33.33 * 4 = 153.33, so 153.
    int x(int j, int mm) const { return int(std::lround(mm * 4 + j * width_ * 4)); }

    // Heading, stock name and price share this font and size and differ in place, id and value.
    // The vertical position has no label offset, since the labels of a row stand at the same
    // height.
    bool text(int j, int xmm, int ymm, const QString& id, const QString& value)
    {
        return check(QStringLiteral("A_Prn_Text_TrueType"),
                     p_.A_Prn_Text_TrueType(x(j, xmm), ymm * 4, 24,
                                            QStringLiteral("Times New Roman"), direction_, 400, 0,
                                            0, 0, id, value, 1));
    }

    bool check(const QString& call, int status)
    {
        // Zero is success. Any other status is kept with the call's name, and since job() stops
        // there, printOnLabelPrinter reports the call that failed first.
        if (status == 0)
            return true;
        failedCall = call;
        failedCode = status;
        return false;
    }

    platform::LabelPrinter& p_;
    const stock::BarcodeLabelLayout& l_;
    double width_;
    int direction_;
    bool open_ = false;
};

} // namespace

namespace stock {

QString labelsSideBySideZeroMessage()
{
    return QStringLiteral("Yanyana Etiket Sayısı 0 Olamaz");
}

QString labelCopiesZeroMessage()
{
    return QStringLiteral("Her Stok İçin Basım Miktarı 0 veya Daha Az Olduğundan Etiket Basılmadı");
}

} // namespace stock

namespace BarcodeLabels {

namespace {

const QString kLayoutName = QStringLiteral("BARKOD ETİKET AYARLARI");

// The row with the columns readLayout reads, so its state is the state a save reads again.
const core::StoredShape& layoutShape()
{
    static const core::StoredShape shape{QStringLiteral("BARKODAYAR"),
                                         QStringLiteral("REFNO"),
                                         {{QStringLiteral("select REFNO, ") + kColumns +
                                               QStringLiteral(" from BARKODAYAR where REFNO = :R"),
                                           {}}}};
    return shape;
}

} // namespace

std::optional<stock::BarcodeLabelLayout> readLayout(db::Transaction& tr)
{
    // The order makes "first 1" pick the lowest REFNO, so repeated reads meet the same row.
    const QList<QVariantMap> rows =
        db::Query::rows(tr, QStringLiteral("select first 1 REFNO, ") + kColumns +
                                QStringLiteral(" from BARKODAYAR order by REFNO"));
    // No layout is stored yet; a layout with REFNO 0 makes saveLayout insert the row.
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& row = rows.first();
    // A NULL column reads as 0, so its flag counts as off.
    auto i = [&row](const char* name) { return row.value(QString::fromLatin1(name)).toInt(); };
    stock::BarcodeLabelLayout l;
    l.REFNO = i("REFNO");
    l.BASLIK = row.value(QStringLiteral("BASLIK")).toString();
    l.BASLIKVAR = i("BASLIKVAR");
    l.STOKADI = i("STOKADI");
    l.SATISFIYAT = i("SATISFIYAT");
    l.BARKOD = i("BARKOD");
    l.ETIKETEN = i("ETIKETEN");
    l.ETIKETBOY = i("ETIKETBOY");
    l.ETIKETADET = i("ETIKETADET");
    l.YON = i("YON");
    l.BASLIKX = i("BASLIKX");
    l.BASLIKY = i("BASLIKY");
    l.STKADIX = i("STKADIX");
    l.STKADIY = i("STKADIY");
    l.SATISFX = i("SATISFX");
    l.SATISFY = i("SATISFY");
    l.BARKODX = i("BARKODX");
    l.BARKODY = i("BARKODY");
    // Taken from the row just read, not from a second query, so it matches the values handed out.
    // saveLayout compares against it.
    l.loaded = core::StoredState::ofRows({{row}}, kLayoutName);
    return l;
}

void saveLayout(db::Transaction& tr, stock::BarcodeLabelLayout& layout)
{
    // Comes before the scope and the statements, so a refusal here has not touched the table.
    core::requireRight(QStringLiteral("TBarkodBasFrm"));
    // The work is done on a copy: when a step below throws, the caller's layout keeps its old
    // REFNO and state and can be saved again.
    stock::BarcodeLabelLayout l = layout;
    db::TransactionScope scope(tr);
    if (l.REFNO == 0) {
        // The one row: made by another clerk since this layout was read as none.
        if (!db::Query::scalar(tr, QStringLiteral("select first 1 REFNO from BARKODAYAR")).isNull())
            throw core::RefusalError(core::changedMeanwhileMessage(kLayoutName),
                                     QStringLiteral("DİKKAT"));
        l.REFNO = int(db::nextKey(tr, QStringLiteral("BARKODAYAR")));
        db::Query::run(
            tr,
            QStringLiteral("insert into BARKODAYAR (REFNO, ") + kColumns +
                QStringLiteral(") values (:REFNO, :BASLIK, :BASLIKVAR, :STOKADI, "
                               ":SATISFIYAT, :BARKOD, :ETIKETEN, :ETIKETBOY, :ETIKETADET, "
                               ":YON, :BASLIKX, :BASLIKY, :STKADIX, :STKADIY, :SATISFX, "
                               ":SATISFY, :BARKODX, :BARKODY)"),
            layoutParams(l));
    } else {
        // Has to run before the update. Afterwards the row would differ from the loaded state
        // because of this save's own values.
        core::requireUnchanged(tr, layoutShape(), l.REFNO, l.loaded, kLayoutName);
        db::Query::run(
            tr,
            QStringLiteral(
                "update BARKODAYAR set BASLIK=:BASLIK, BASLIKVAR=:BASLIKVAR, "
                "STOKADI=:STOKADI, SATISFIYAT=:SATISFIYAT, BARKOD=:BARKOD, "
                "ETIKETEN=:ETIKETEN, ETIKETBOY=:ETIKETBOY, ETIKETADET=:ETIKETADET, YON=:YON, "
                "BASLIKX=:BASLIKX, BASLIKY=:BASLIKY, STKADIX=:STKADIX, STKADIY=:STKADIY, "
                "SATISFX=:SATISFX, SATISFY=:SATISFY, BARKODX=:BARKODX, BARKODY=:BARKODY "
                "where REFNO=:REFNO"),
            layoutParams(l));
    }
    // Read back inside the same transaction, after the write, so the state holds what the table
    // really has, such as the shortened heading. The next save from the same window then compares
    // against this save and not against the first read. An error here comes before the commit.
    core::StoredState written = core::StoredState::read(tr, layoutShape(), l.REFNO, kLayoutName);
    scope.commit();
    layout.REFNO = l.REFNO; // only once the row is stored
    layout.loaded = std::move(written);
}

std::optional<int> stockByBarcode(db::Transaction& tr, const QString& barcode)
{
    // A text that fitsColumn turns down is answered as no stock, without running the query.
    if (!db::fitsColumn(tr, QStringLiteral("STOK"), QStringLiteral("BARKOD"), barcode))
        return std::nullopt;
    // When several stocks carry the same barcode, the one with the lowest REFNO is taken.
    const QVariant ref = db::Query::scalar(
        tr, QStringLiteral("select first 1 REFNO from STOK where BARKOD=:BARKOD order by REFNO"),
        {{QStringLiteral("BARKOD"), barcode}});
    if (ref.isNull())
        return std::nullopt;
    return ref.toInt();
}

std::optional<stock::BarcodeLabelStock> stockRow(db::Transaction& tr, int stockRefNo,
                                                 bool copiesFromStock, const QDate& day)
{
    const QList<QVariantMap> stock =
        db::Query::rows(tr, QStringLiteral("select STOKADI, BARKOD from STOK where REFNO=:REFNO"),
                        {{QStringLiteral("REFNO"), stockRefNo}});
    // An unknown stock gives no entry at all, while a stock without prices still gives one, with
    // hasPriceRow left unset.
    if (stock.isEmpty())
        return std::nullopt;
    stock::BarcodeLabelStock s;
    s.STKREFNO = stockRefNo;
    s.STOKADI = stock.first().value(QStringLiteral("STOKADI")).toString();
    s.BARKOD = stock.first().value(QStringLiteral("BARKOD")).toString();
    if (const auto price = SalePrices::forStock(tr, stockRefNo)) {
        s.hasPriceRow = true;
        for (int i = 0; i < 4; ++i)
            s.SF[i] = price->SF[i];
        // The first of the four prices is also the one that the label printer shows.
        s.SFIYAT = price->SF[0];
        core::CurrencyRates rates(tr);
        // The short name is looked up only for a currency other than the base one. For the base
        // currency the text stays empty, and priceText then writes TL.
        if (!rates.isBase(price->DVZREFNO))
            s.currency = db::Query::scalar(tr,
                                           QStringLiteral("select KISALTMA from DOVIZTIP where "
                                                          "REFNO=:REFNO"),
                                           {{QStringLiteral("REFNO"), price->DVZREFNO}})
                             .toString()
                             .trimmed();
    }
    // Takes the number of labels from the stock's movements, as STKLISTPRCP sums them for the
    // given day.
    if (copiesFromStock) {
        const QList<QVariantMap> sums = db::Query::rows(
            tr,
            QStringLiteral("select GIRMIKTAR, CIKMIKTAR from STKLISTPRCP(:DREFNO, :TARIH) where "
                           "REFNO=:REFNO"),
            {{QStringLiteral("DREFNO"), QStringLiteral("%")},
             {QStringLiteral("TARIH"), day},
             {QStringLiteral("REFNO"), stockRefNo}});
        if (!sums.isEmpty()) {
            // Empty sums read as 0; each sum is taken at the decimal it stands for (ten receipts
            // of 0.1 are 1, not the 0.9999999999999999 of their binary sum) and cut to a whole
            // number before the difference.
            const qint64 in =
                db::Decimal::fromVariant(sums.first().value(QStringLiteral("GIRMIKTAR")))
                    .truncatedWhole();
            const qint64 out =
                db::Decimal::fromVariant(sums.first().value(QStringLiteral("CIKMIKTAR")))
                    .truncatedWhole();
            // With 10.2 in and 3.9 out the result is 10 - 3 = 7, where cutting the difference 6.3
            // would give 6. Zero or less sets nothing here; sheetLabels makes at least one label
            // in any case.
            if (in - out > 0)
                s.BASIMADET = int(in - out);
        }
    }
    return s;
}

int jobsPerStock(double typed)
{
    // Written as a negated test so that NaN also gives 0; a plain "typed <= 0" would let it
    // through to the conversion.
    if (!(typed > 0))
        return 0;
    // A part counts as a whole job: 2.1 gives 3 and 0.2 gives 1.
    return int(std::ceil(typed));
}

QString priceText(const db::Decimal& price, const QString& currency)
{
    // Display only: a four-decimal value as plain number text.
    return QStringLiteral("Fiyat : ") + platform::formatPlain(price.toDouble()) + QLatin1Char(' ') +
           (currency.isEmpty() ? QStringLiteral("TL") : currency);
}

stock::LabelRunResult printOnLabelPrinter(platform::LabelPrinter& printer,
                                          const stock::BarcodeLabelLayout& layout,
                                          const QList<stock::BarcodeLabelStock>& stocks,
                                          double copies)
{
    stock::LabelRunResult result;
    // Both checks come before the first printer call, so a refused run prints nothing. This one
    // also protects the division by ETIKETADET in LabelRun.
    if (layout.ETIKETADET < 1) {
        result.ok = false;
        result.message = stock::labelsSideBySideZeroMessage();
        return result;
    }
    const int jobs = jobsPerStock(copies);
    if (jobs < 1) {
        result.ok = false;
        result.message = stock::labelCopiesZeroMessage();
        return result;
    }
    LabelRun run(printer, layout);
    for (const stock::BarcodeLabelStock& s : stocks) {
        if (s.STKREFNO <= 0)
            continue; // a grid row without a stock
        // The number typed counts rows, not single labels: 3 jobs with ETIKETADET 2 draw 6 labels
        // for the stock.
        for (int k = 0; k < jobs; ++k) {
            if (!run.job(s)) {
                // The whole run ends here, so later stocks are not tried. result.jobs keeps the
                // number of jobs finished before the failure.
                run.abandon();
                result.ok = false;
                // The four values go in with one arg() call, so a "%1" inside a stock name is left
                // as text. The numbers follow the order of the arguments, which is why %4 can
                // stand first.
                result.message =
                    QStringLiteral("Barkod Yazıcı Hatası: %4 (%1 : %2)\n"
                                   "\"%3\" Stoğunun Etiketi Basılamadı. Basım Durduruldu.")
                        .arg(run.failedCall, QString::number(run.failedCode), s.STOKADI,
                             platform::labelPrinterStatusText(run.failedCode));
                return result;
            }
            // Reached only after A_ClosePrn has succeeded too, so a job that fails on closing is
            // not counted.
            ++result.jobs;
        }
    }
    return result;
}

ReportDataset sheetLabels(const QList<stock::BarcodeLabelStock>& stocks, int startNo)
{
    // Rows are filled by position, so the values appended below must keep the order of these
    // names.
    ReportDataset labels({QStringLiteral("STOKADI"), QStringLiteral("BARKOD"),
                          QStringLiteral("SFIYAT"), QStringLiteral("SF1"), QStringLiteral("SF2"),
                          QStringLiteral("SF3"), QStringLiteral("SF4")});
    const QString blank = QStringLiteral(" ");
    // Empty rows skip the labels already used on a sheet: startNo 4 adds three of them, and 1 or
    // less adds none.
    for (int i = 1; i < startNo; ++i)
        labels.appendRow(
            {blank, blank, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    for (const stock::BarcodeLabelStock& s : stocks) {
        if (s.STKREFNO <= 0)
            continue;
        // A stock without a barcode gets the text "0" in its row.
        const QString barcode = s.BARKOD.isEmpty() ? QStringLiteral("0") : s.BARKOD;
        // Without a price row the four prices are null rather than 0, which keeps a missing price
        // apart from a price of zero.
        const QVariantList prices =
            s.hasPriceRow ? QVariantList{s.SF[0].toDouble(), s.SF[1].toDouble(), s.SF[2].toDouble(),
                                         s.SF[3].toDouble()}
                          : QVariantList{QVariant(), QVariant(), QVariant(), QVariant()};
        // BASIMADET 7 gives seven equal rows; 0 or a negative number still gives one. Name and
        // barcode are cut to 50 and 30 characters.
        for (int k = 0; k < std::max(1, s.BASIMADET); ++k)
            labels.appendRow(
                QVariantList{s.STOKADI.left(50), barcode.left(30), s.SFIYAT.toDouble()} + prices);
    }
    return labels;
}

} // namespace BarcodeLabels
