/*
 * Keeps one warehouse slip in memory while the clerk edits it, and passes it to DepoHrkPosting for
 * loading, numbering, saving and deleting. newDocument() or open() sets the header, the lines and
 * the state around them; the row methods then change single lines and ignore a row out of range.
 * Stock shortages come back as warnings after the change is made, whereas refusals gather in told_
 * until takeTold() fetches them. The kind is fixed at construction and decides the default
 * warehouse, the stock check and the handling of serial numbers.
 */
#include "stock/DepoHrkEditor.h"

#include "core/AmountOverflow.h"
#include "core/StandardMessages.h"
#include "db/ColumnFit.h"
#include "db/DbError.h"
#include "db/IntCount.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DepoHrkPosting.h"
#include "stock/MeasureCalc.h"
#include "stock/StockOnHand.h"

namespace stock {

QString notInStockWarning()
{
    return QStringLiteral("SEÇTİĞİNİZ ÜRÜN STOKLARDA MEVCUT DEĞİL ! LÜTFEN DİKKAT EDİNİZ");
}
QString notEnoughWarning()
{
    return QStringLiteral("STOKLARDA BU MİKTARDA ÜRÜN YOK ! LÜTFEN DİKKAT EDİNİZ");
}
QString serialsLeftNotice()
{
    return QStringLiteral(
        "Bu Evrakta Girilen Seri Numaralı Ürünlerin Çıkışı Var.Bu Evrak Değiştirilemez !");
}
QString serialsMissingText()
{
    return QStringLiteral("Ürün Kalemlerine Ait Seri Numaraları Henüz Tamamlanmadı !");
}

DepoHrkEditor::DepoHrkEditor(db::Transaction& tr, stock::DocKind kind,
                             const core::CompanySettingsRecord& settings)
    : tr_(tr), kind_(kind), settings_(settings)
{
    // Rejects a wrong kind at construction, so the other methods can rely on an entry, an exit or
    // a transfer.
    depohrk::requireSlipKind(kind);
}

void DepoHrkEditor::newDocument(const QDate& workDate)
{
    header_ = DepoHrkHeader{};
    header_.EVRAKTARIHI = workDate;
    // A transfer carries no reason, so its code is 0; the other kinds start with the first of
    // their reason texts.
    header_.HRKNEDENI = kind_ == stock::DocKind::DepoSevk ? 0 : 1;
    // The default warehouse goes to the side the kind uses, the target of an entry or the source
    // of an exit. A transfer gets neither, since it needs two different ones.
    if (settings_.DEFDEPO > 0) {
        if (kind_ == stock::DocKind::DepoGiris)
            header_.HEDEFDEPO = settings_.DEFDEPO;
        else if (kind_ == stock::DocKind::DepoCikis)
            header_.KAYNAKDEPO = settings_.DEFDEPO;
    }
    lines_.clear();
    nextSatirNo_ = 1;
    editable_ = true;
    // Armed for each fresh or opened document and disarmed by a successful save; save() asks it
    // before anything is stored.
    guard_.arm();
    notice_.clear();
    serialCount_ = 0;
    proposal_.forget();
}

bool DepoHrkEditor::open(int refNo)
{
    DepoHrkPosting posting(tr_, settings_.RENKVAR == 1 || settings_.BEDENVAR == 1);
    const std::optional<DepoHrkDocument> doc = posting.load(refNo);
    // Answers before any member is touched: when the slip is missing or of another kind, the
    // document being edited stays as it was.
    if (!doc || doc->kind != kind_)
        return false;
    proposal_.forget();
    header_ = doc->header;
    lines_.clear();
    for (const DepoHrkLine& l : doc->lines) {
        DepoHrkGridLine g;
        g.line = l;
        fillStock(g);
        lines_.append(g);
    }
    nextSatirNo_ = counts::asInt(lines_.size()) + 1;
    notice_.clear();
    editable_ = true;
    guard_.arm();
    // Units that came in with this entry have already left stock, so the slip opens for reading
    // only. save() and remove() both test editable_, and notice_ tells the clerk why.
    if (kind_ == stock::DocKind::DepoGiris && serial::anyLeftStock(tr_, serialKind(), refNo)) {
        notice_ = serialsLeftNotice();
        editable_ = false;
    }
    rereadSerials();
    return true;
}

// Proposes the next number of the series, for an unsaved slip only. proposal_ decides from the
// current series and number whether a proposal is due, and is told the number given so that it can
// decide again when the series changes.
void DepoHrkEditor::numberDocument()
{
    if (saved() || !proposal_.proposesFor(header_.EVRAKSERI, header_.EVRAKNO))
        return;
    const qint64 next = DepoHrkPosting(tr_, false).nextNumber(kind_, header_.EVRAKSERI);
    header_.EVRAKNO = static_cast<double>(next);
    proposal_.remember(header_.EVRAKSERI, next);
}

// True only when the typed number belongs to another stored slip and that slip was opened,
// replacing what was being edited. An empty number is filled with a proposal instead.
bool DepoHrkEditor::numberEntered()
{
    if (!header_.EVRAKNO.isValid() || header_.EVRAKNO.toString().isEmpty()) {
        numberDocument();
        return false;
    }
    const std::optional<int> found =
        DepoHrkPosting(tr_, false)
            .findByNumber(kind_, header_.EVRAKSERI, header_.EVRAKNO.toDouble());
    // A number nobody uses, or the slip's own number, is simply kept.
    if (!found || *found == header_.REFNO)
        return false;
    return open(*found);
}

int DepoHrkEditor::appendLine()
{
    DepoHrkGridLine g;
    g.line.SATIRNO = nextSatirNo_++;
    lines_.append(g);
    return counts::asInt(lines_.size()) - 1;
}

// Fills only what the grid shows of the stock and its serial tracking flag. The LEFT JOIN keeps a
// stock without a unit in the result, with an empty BIRIM.
void DepoHrkEditor::fillStock(DepoHrkGridLine& l)
{
    const QList<QVariantMap> rows = db::Query::rows(
        tr_,
        QStringLiteral("SELECT S.STOKADI, S.BARKOD, S.SERITAKIP, B.BIRIM FROM STOK S LEFT JOIN "
                       "STKBIRIM B ON B.REFNO = S.BIRIMREFNO WHERE S.REFNO = :R"),
        {{QStringLiteral("R"), l.line.STOKREFNO}});
    if (rows.isEmpty())
        return;
    l.STOKADILOOK = rows.first().value(QStringLiteral("STOKADI")).toString();
    l.BARKOD = rows.first().value(QStringLiteral("BARKOD")).toString();
    l.BIRIM = rows.first().value(QStringLiteral("BIRIM")).toString();
    l.SERITAKIP = rows.first().value(QStringLiteral("SERITAKIP")).toInt() == 1;
}

// Availability matters only when goods leave a warehouse, so an entry is never checked; neither is
// a slip already saved, nor any slip while the company setting is 0.
bool DepoHrkEditor::checksAvailability() const
{
    return settings_.STKMIKKONTROL != 0 && !saved() && kind_ != stock::DocKind::DepoGiris;
}

// Reads the stock on hand afresh at each call, for the source warehouse and the slip's date as
// they stand then. Changing either does not recheck lines already entered.
db::Decimal DepoHrkEditor::available(int stockRefNo) const
{
    return stockSums(tr_, stockRefNo, header_.KAYNAKDEPO, header_.EVRAKTARIHI).onHand();
}

// Puts the stock on the line in every case; a returned text is a warning about a stock with
// nothing on hand, not a refusal.
std::optional<QString> DepoHrkEditor::chooseStock(int row, int stockRefNo)
{
    if (row < 0 || row >= lines_.size())
        return std::nullopt;
    DepoHrkGridLine& l = lines_[row];
    if (l.line.STOKREFNO != stockRefNo)
        l.line.splits.clear(); // another stock's colours and sizes are not this one's
    l.line.STOKREFNO = stockRefNo;
    // A row that has no number yet gets one when its stock is chosen.
    if (l.line.SATIRNO == 0)
        l.line.SATIRNO = nextSatirNo_++;
    fillStock(l);
    // GS takes the stock's GARANTI only while it is empty or 0, so a value already on the line
    // survives a change of stock.
    if (l.line.GS.isNull() || l.line.GS.toDouble() == 0) {
        const QVariant gs =
            db::Query::scalar(tr_, QStringLiteral("SELECT GARANTI FROM STOK WHERE REFNO = :R"),
                              {{QStringLiteral("R"), stockRefNo}});
        if (!gs.isNull())
            l.line.GS = gs;
    }
    if (checksAvailability() && available(stockRefNo) <= 0)
        return notInStockWarning();
    return std::nullopt;
}

int DepoHrkEditor::stockOfBarcode(const QString& barcode) const
{
    // A text that does not fit the BARKOD column can match no stock, so it is answered with 0
    // without a query. An unmatched barcode also ends as 0, from the empty result.
    if (barcode.isEmpty() ||
        !db::fitsColumn(tr_, QStringLiteral("STOK"), QStringLiteral("BARKOD"), barcode))
        return 0;
    return db::Query::scalar(tr_,
                             QStringLiteral("SELECT FIRST 1 REFNO FROM STOK WHERE BARKOD = :B"),
                             {{QStringLiteral("B"), barcode}})
        .toInt();
}

// False means only that no stock has this barcode; a row out of range or an empty text counts as
// nothing to do. On false the barcode cell is cleared and the line keeps the stock it had.
bool DepoHrkEditor::barcodeEntered(int row, const QString& barcode)
{
    if (row < 0 || row >= lines_.size() || barcode.isEmpty())
        return true;
    const int stock = stockOfBarcode(barcode);
    if (stock <= 0) {
        lines_[row].BARKOD.clear();
        return false;
    }
    chooseStock(row, stock);
    return true;
}

std::optional<QString> DepoHrkEditor::setQuantity(int row, const db::Decimal& quantity)
{
    if (row < 0 || row >= lines_.size())
        return std::nullopt;
    DepoHrkGridLine& l = lines_[row];
    // Stored before the check, so the quantity stands even when the warning is returned. With 5 on
    // hand, 5 passes and 6 warns.
    l.line.MIKTAR = quantity;
    if (checksAvailability() && l.line.STOKREFNO > 0 && quantity > available(l.line.STOKREFNO))
        return notEnoughWarning();
    return std::nullopt;
}

void DepoHrkEditor::setPrice(int row, const db::ExactDouble& price)
{
    if (row >= 0 && row < lines_.size())
        lines_[row].line.BFIYAT = price;
}

void DepoHrkEditor::setFormula(int row, const QString& formula)
{
    if (row < 0 || row >= lines_.size())
        return;
    DepoHrkLine& l = lines_[row].line;
    // Cut before it is evaluated, so the quantity always matches the text the line keeps. Clearing
    // the formula leaves the last quantity in place.
    l.MIKTARHESAP = formula.left(25);
    if (!l.MIKTARHESAP.isEmpty())
        l.MIKTAR = db::Decimal::roundedFrom(core::exactFormulaQuantity(l.MIKTARHESAP));
}

void DepoHrkEditor::setMeasures(int row, const QVariant& en, const QVariant& boy,
                                const QVariant& adet)
{
    if (row < 0 || row >= lines_.size())
        return;
    DepoHrkLine& l = lines_[row].line;
    // Compared as the decimals they stand for: a typed count against a stored binary one.
    const bool adetChanged = adet.isNull() != l.ADET.isNull() ||
                             db::Decimal::fromVariant(adet) != db::Decimal::fromVariant(l.ADET);
    l.EN = en;
    l.BOY = boy;
    l.ADET = adet;
    // The new EN and BOY are kept, but only a changed count can recompute the quantity.
    if (!adetChanged)
        return;
    // On a new slip the measures replace whatever quantity the line had; on a saved one they fill
    // only a quantity of 0.
    if (const std::optional<db::Decimal> q = depohrk::quantityFromMeasures(
            saved(), l.MIKTAR, db::Decimal::fromVariant(en), db::Decimal::fromVariant(boy),
            db::Decimal::fromVariant(adet)))
        l.MIKTAR = *q;
}

void DepoHrkEditor::removeLine(int row)
{
    if (row >= 0 && row < lines_.size())
        lines_.remove(row);
}

// Colour or size is offered only when the company uses it and the stock tracks it. With neither
// left the answer is nullopt, so a returned value has at least one of the two set.
std::optional<DepoHrkEditor::SplitColumns> DepoHrkEditor::splitColumns(int row) const
{
    if (row < 0 || row >= lines_.size() || lines_[row].line.STOKREFNO <= 0 ||
        (settings_.RENKVAR != 1 && settings_.BEDENVAR != 1))
        return std::nullopt;
    const QList<QVariantMap> rows = db::Query::rows(
        tr_, QStringLiteral("SELECT RENKTAKIP, BEDENTAKIP FROM STOK WHERE REFNO = :R"),
        {{QStringLiteral("R"), lines_[row].line.STOKREFNO}});
    if (rows.isEmpty())
        return std::nullopt;
    SplitColumns c;
    c.colour =
        settings_.RENKVAR == 1 && rows.first().value(QStringLiteral("RENKTAKIP")).toInt() == 1;
    c.size =
        settings_.BEDENVAR == 1 && rows.first().value(QStringLiteral("BEDENTAKIP")).toInt() == 1;
    if (!c.colour && !c.size)
        return std::nullopt;
    return c;
}

std::optional<QString> DepoHrkEditor::setSplits(int row, const QVector<ColourSizeSplit>& splits)
{
    if (row < 0 || row >= lines_.size())
        return std::nullopt;
    lines_[row].line.splits = splits;
    db::Decimal sum;
    for (const ColourSizeSplit& s : splits)
        sum += s.MIKTAR;
    // The splits rule the line's quantity: 3 and 4 on a line of 5 make it 7, through setQuantity()
    // so that the stock check runs. An equal sum changes nothing and gives no warning.
    if (sum == lines_[row].line.MIKTAR)
        return std::nullopt;
    return setQuantity(row, sum);
}

db::Decimal DepoHrkEditor::total() const
{
    db::Decimal sum;
    // A row without its stock is no line: the save refuses it, and the total leaves it out.
    for (const DepoHrkGridLine& l : lines_)
        if (l.line.STOKREFNO > 0)
            sum += l.TUTAR();
    return sum;
}

serial::Kind DepoHrkEditor::serialKind() const
{
    return depohrk::serialKind(kind_);
}

int DepoHrkEditor::serialDepot() const
{
    // Units of an exit are taken from the source warehouse; those of the other kinds belong to the
    // target.
    return kind_ == stock::DocKind::DepoCikis ? header_.KAYNAKDEPO : header_.HEDEFDEPO;
}

QVector<SerialSourceLine> DepoHrkEditor::serialLines() const
{
    QVector<SerialSourceLine> out;
    for (const DepoHrkGridLine& l : lines_)
        out.append({l.line.STOKREFNO, l.STOKADILOOK, l.line.MIKTAR, l.SERITAKIP});
    return out;
}

// serialCount_ is a stored figure that serialWarning() relies on, so this must run again after
// serial numbers of the slip are added or removed. An unsaved slip and a transfer count as 0.
void DepoHrkEditor::rereadSerials()
{
    serialCount_ = 0;
    if (saved() && kind_ != stock::DocKind::DepoSevk)
        serialCount_ = serial::documentSerialCount(tr_, serialKind(), header_.REFNO);
}

bool DepoHrkEditor::serialWarning() const
{
    if (settings_.SERIKONTROL != 1 || kind_ == stock::DocKind::DepoSevk)
        return false;
    // Only lines with a stock that tracks serials are compared with the count; a transfer is left
    // out above because its serials are not counted per slip.
    QVector<db::Decimal> tracked;
    for (const DepoHrkGridLine& l : lines_)
        if (l.SERITAKIP && l.line.STOKREFNO > 0)
            tracked.append(l.line.MIKTAR);
    return serial::incomplete(serialCount_, tracked);
}

// Checks first and stores last: the rules of the slip, then the editing state and the guard, then
// the total, and only then the database. Each early return leaves the slip in memory unchanged, so
// the clerk can correct it and save again.
bool DepoHrkEditor::save()
{
    DepoHrkDocument doc;
    doc.kind = kind_;
    doc.header = header_;
    for (const DepoHrkGridLine& l : lines_)
        doc.lines.append(l.line);
    if (const std::optional<core::Refusal> refusal = saveRefusal(doc)) {
        told_.append(*refusal);
        return false;
    }
    if (!editable_ || !guard_.allowSave(saved(), told_))
        return false;
    try {
        // Called for its exception alone; the sum is thrown away.
        total(); // a document whose total cannot be computed is never stored
    } catch (const std::overflow_error&) {
        told_.append(core::Refusal{core::totalsOverflowMessage(), QStringLiteral("DİKKAT")});
        return false;
    }
    if (!core::runSave(
            [&] {
                DepoHrkPosting posting(tr_, settings_.RENKVAR == 1 || settings_.BEDENVAR == 1);
                // The key and the stored state go back into header_, not just into the copy that
                // was saved. Without them the next save would treat the slip as new, or compare it
                // with an outdated state.
                header_.REFNO = posting.save(doc);
                header_.loaded = posting.savedState();
            },
            core::DoneMessage::Skip))
        return false;
    // Reached only after a successful save. The message was skipped in runSave so that it appears
    // here, once the guard is already disarmed.
    guard_.disarm();
    core::showSaveDone();
    return true;
}

QList<core::Refusal> DepoHrkEditor::takeTold()
{
    return told_.take();
}

// Only asks; the deletion itself is done by remove(). For an exit with serial numbers a warning is
// added to told_ first, but it does not block, and the question still follows.
bool DepoHrkEditor::confirmRemove(const std::function<bool(const core::Question&)>& ask) const
{
    if (!core::deleteAllowed(saved(), told_))
        return false;
    if (kind_ == stock::DocKind::DepoCikis &&
        serial::documentSerialCount(tr_, serialKind(), header_.REFNO) > 0)
        told_.append(core::Refusal{
            QStringLiteral("Bu  evrak  ile  çıkışı yapılmış Seri  Numaralı  Ürünler "
                           "mevcut,\raynı Seri Numaralı Ürünler, bu evraktan sonra "
                           "stoğa tekrar\rgirmişse  ve  çıkışı  yapılmamış  ise  aynı  "
                           "Seri Numaralı Ürün\rstokta birden fazla görünür.          "
                           "                    "),
            QStringLiteral("DİKKAT")});
    return ask({QStringLiteral("  ") + kindText().left(22) +
                    QStringLiteral(" Silinecek, EMİN MİSİNİZ ?   "),
                QStringLiteral("Dikkat !")});
}

bool DepoHrkEditor::remove()
{
    // Tested again here, since remove() does not know whether confirmRemove() was called, and
    // confirmRemove() does not look at editable_.
    if (!editable_ || !core::deleteAllowed(saved(), told_))
        return false;
    if (!core::runDelete(
            [&] { DepoHrkPosting(tr_, false).remove(header_.REFNO, kind_, header_.loaded); }))
        return false;
    // The deleted slip's key and lines must not stay in memory, so an empty document takes its
    // place, keeping the date the clerk was working on.
    newDocument(header_.EVRAKTARIHI);
    return true;
}

// True means the slip is stored and the log volume work may begin. Declining the question or a
// failed save gives false, and after a failed save the reasons recorded by save() wait in told_.
bool DepoHrkEditor::ensureSavedForLogVolumes(const std::function<bool(const core::Question&)>& ask)
{
    if (saved())
        return true;
    if (!ask({QStringLiteral("Orman Emvali İşlemlerinden önce evrak kaydedilmelidir.\r"
                             "Evrak şimdi kaydedilsin mi ?"),
              QStringLiteral("DİKKAT")}))
        return false;
    return save() && saved();
}

} // namespace stock
