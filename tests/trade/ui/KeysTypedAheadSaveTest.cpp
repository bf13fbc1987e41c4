// A whole document typed by the keyboard alone (date, series over the default, number,
// account, the header's other boxes, the lines in the grid, then the save: F2 in the invoice,
// whose collection dialog Esc answers, "&Kaydet" by its letter elsewhere) stores the same rows
// whether the window had time between the keys or all of them came at once, each into its own
// database copy: the header and every line read back are the values typed.
#include "trade/ui/TypedGridFixture.h"

#include "core/ui/UnsavedTyping.h"
#include "finance/LedgerDocKind.h"
#include "stock/StockDocKind.h"
#include "support/InputWalk.h"
#include "support/TypeText.h"
#include "trade/OrderStore.h"
#include "trade/ui/SatSipUn.h"

#include <QDateEdit>

using namespace typedgrid;

namespace {

// One step of the clerk: a key, or letters typed (one key each).
struct Step
{
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

Step key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {k, modifiers, {}};
}

Step letters(const char* text)
{
    return {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text)};
}

const Step kEnter = key(Qt::Key_Return);
// "&Kaydet" by its letter, where the window has no save key of its own.
const Step kSave = key(Qt::Key_K, Qt::AltModifier);

// A document window, the keys that type its document from the date box on, and what its save
// stores: the queries read the header and the lines, their values as MenuWindows::stored
// gives them, a row a line.
struct DocumentCase
{
    const char* name;
    QString (*kind)(); // the kind its default series is kept under
    std::function<QWidget*(MenuWindows&)> open;
    std::vector<Step> keys;
    const char* headerSql;
    const char* linesSql;
    // The rows as typed: {account}, {stock}, {material}, {depot} and {other} stand for the keys
    // of the fixture's account, stocks and depots.
    QStringList header;
    QStringList lines;
    // The key that answers the dialog the save shows (the collection after an invoice).
    Qt::Key dialogKey = Qt::Key_unknown;
};

void PrintTo(const DocumentCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<QWidget*(MenuWindows&)> command(const char* name)
{
    return [name](MenuWindows& menu) { return menu.open(QString::fromLatin1(name)); };
}

// Every row another clerk reads, each as MenuWindows::stored gives the first.
QStringList storedRows(MenuWindows& menu, const char* sql)
{
    menu.db.tr().commitRetaining();
    db::Database other;
    other.attach(menu.db.params());
    db::Transaction tr(other);
    QStringList rows;
    for (const QVariantMap& row : db::Query::rows(tr, QString::fromUtf8(sql))) {
        QStringList values;
        for (const QVariant& v : row) {
            if (v.isNull())
                values << QStringLiteral("null");
            else if (v.typeId() == QMetaType::Double)
                values << QString::number(v.toDouble(), 'g', 15);
            else if (v.typeId() == QMetaType::QDate)
                values << v.toDate().toString(Qt::ISODate);
            else
                values << v.toString();
        }
        rows << values.join(u' ');
    }
    return rows;
}

const std::vector<DocumentCase>& documentCases()
{
    static const std::vector<DocumentCase> cases = {
        {"DebitVoucher",
         [] { return finance::ledgerDocKindText(finance::LedgerDocKind::BorcDekontu); },
         command("BorcDekontFrm"),
         {letters("15122026"), kEnter, letters("d"), kEnter, letters("7"), kEnter, letters("ALICI"),
          kEnter, letters("DÜZELTME"), kEnter, letters("100,25"), kEnter, letters("ALICI"), kEnter,
          letters("İKİNCİ"), kEnter, letters("5"), kEnter, kSave},
         "select EVRAKSERI as A, EVRAKNO as B, TARIH as C from DEKONT",
         "select CARIREFNO as A, EVRAKSERI as B, EVRAKNO as C, EVRAKTARIHI as D, ACK as E, "
         "BORC as F, ALACAK as G from CARIHAREKET order by REFNO",
         {QStringLiteral("D 7 2026-12-15")},
         {QStringLiteral("{account} D 7 2026-12-15 DÜZELTME 100.25 0"),
          QStringLiteral("{account} D 7 2026-12-15 İKİNCİ 5 0")}},
        {"ChequeEntry",
         [] { return finance::ledgerDocKindText(finance::LedgerDocKind::CekGirisBrd); },
         command("CekGirisFrm"),
         {letters("15122026"),
          kEnter,
          letters("d"),
          kEnter,
          letters("7"),
          kEnter,
          letters("ALICI"),
          kEnter,
          letters("15012027"),
          kEnter,
          letters("ZİRAAT"),
          kEnter,
          letters("KADIKÖY"),
          kEnter,
          kEnter,
          kEnter,
          letters("C-1"),
          kEnter,
          letters("100,25"),
          kEnter,
          kSave},
         "select EVRAKSERI as A, EVRAKNO as B, TARIH as C, CARIREFNO as D from CEKBORDRO",
         "select VADTARIHI as A, BANKA as B, SUBE as C, CEKNO as D, TUTAR as E, GIRISCARI as F "
         "from CEKV2 "
         "order by REFNO",
         {QStringLiteral("D 7 2026-12-15 {account}")},
         {QStringLiteral("2027-01-15 ZİRAAT KADIKÖY C-1 100.25 {account}")}},
        {"WarehouseTransfer",
         [] { return stock::docKindText(stock::DocKind::DepoSevk); },
         command("DepoSevkFrm"),
         {letters("15122026"), kEnter, letters("d"), kEnter, letters("7"), kEnter, letters("m"),
          kEnter, letters("ş"), kEnter, letters("SEVK"), kEnter, letters("K1"), kEnter,
          letters("2,5"), kEnter, kSave},
         "select EVRAKSERI as A, EVRAKNO as B, EVRAKTARIHI as C, KAYNAKDEPO as D, HEDEFDEPO as E, "
         "ACK as F from DEPOHRK",
         "select STOKREFNO as A, MIKTAR as B, VERENDEPO as C, KABULDEPO as D, EVRAKSERI as E, "
         "EVRAKNO as F, EVRAKTARIHI as G from STKHAREKET order by REFNO",
         {QStringLiteral("D 7 2026-12-15 {depot} {other} SEVK")},
         {QStringLiteral("{stock} 2.5 {depot} {other} D 7 2026-12-15")}},
        {"SalesInvoice",
         [] { return QStringLiteral("Satış Faturası"); },
         command("SatFatFrm"),
         {letters("15122026"),
          kEnter,
          kEnter,
          letters("d"),
          kEnter,
          letters("7"),
          kEnter,
          letters("ali"),
          kEnter,
          kEnter,
          kEnter,
          letters("SATIŞ"),
          kEnter,
          kEnter,
          letters("K1"),
          kEnter,
          letters("2,5"),
          kEnter,
          letters("4"),
          kEnter,
          kEnter, // the amount as it is
          letters("V1"),
          kEnter,
          letters("3"),
          kEnter,
          letters("2"),
          kEnter,
          key(Qt::Key_F2)},
         "select FATSERI as A, FATNO as B, FATTARIHI as C, CARIREFNO as D, FATACK as E from IRSFAT",
         "select STOKREFNO as A, MIKTAR as B, BFIYAT as C, EVRAKSERI as D, EVRAKNO as E, "
         "EVRAKTARIHI as F from STKHAREKET order by REFNO",
         {QStringLiteral("D 7 2026-12-15 {account} SATIŞ")},
         {QStringLiteral("{stock} 2.5 4 D 7 2026-12-15"),
          QStringLiteral("{material} 3 2 D 7 2026-12-15")},
         Qt::Key_Escape},
        {"SalesOrder",
         [] { return QStringLiteral("Satış Sipariş İşlemleri"); },
         [](MenuWindows& menu) -> QWidget* {
             auto* w = new TSatSipFrm(menu.db.tr(), trade::order::kSales);
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             w->activateWindow();
             return QTest::qWaitForWindowActive(w) ? w : nullptr;
         },
         {letters("15122026"),
          kEnter,
          letters("d"),
          kEnter,
          letters("7"),
          kEnter,
          letters("ali"),
          kEnter,
          kEnter,
          kEnter,
          kEnter,
          letters("SİPARİŞ"),
          kEnter,
          kEnter,
          letters("K1"),
          kEnter,
          letters("2,5"),
          kEnter,
          letters("4"),
          kEnter,
          kEnter, // the amount as it is
          letters("V1"),
          kEnter,
          letters("3"),
          kEnter,
          letters("2"),
          kEnter,
          kSave},
         "select EVRAKSERI as A, EVRAKNO as B, TARIH as C, CARIREFNO as D, ACK as E from SIPARIS",
         "select STOKREFNO as A, MIKTAR as B, BFIYAT as C from SIPKALEM order by REFNO",
         {QStringLiteral("D 7 2026-12-15 {account} SİPARİŞ")},
         {QStringLiteral("{stock} 2.5 4"), QStringLiteral("{material} 3 2")}},
    };
    return cases;
}

// The box the cursor stands in; in a grid, the row and the caption of its cell too.
QString cursorAt()
{
    QWidget* focus = QApplication::focusWidget();
    QString at = inputwalk::describe(focus);
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QModelIndex i = view->currentIndex();
            at += QStringLiteral(" [%1 %2]")
                      .arg(i.row())
                      .arg(view->model()->headerData(i.column(), Qt::Horizontal).toString());
            break;
        }
    return at;
}

// What the keys left: the stored rows, the boxes the cursor stood in after each key that is
// not a letter, and what the window told.
struct Stored
{
    QStringList header;
    QStringList lines;
    QStringList path;
    QStringList told;
    QStringList warned; // the item views' complaints while the keys came
};

QStringList filled(const QStringList& rows, const MenuWindows& menu)
{
    QStringList out;
    for (const QString& row : rows)
        out << QString(row)
                   .replace(QLatin1String("{account}"), QString::number(menu.rows.account))
                   .replace(QLatin1String("{stock}"), QString::number(menu.rows.stock))
                   .replace(QLatin1String("{material}"), QString::number(menu.rows.material))
                   .replace(QLatin1String("{depot}"), QString::number(menu.rows.depot))
                   .replace(QLatin1String("{other}"), QString::number(menu.rows.otherDepot));
    return out;
}

Stored typeTheDocument(const DocumentCase& c, bool pauses, QStringList* expectedHeader,
                       QStringList* expectedLines)
{
    MenuWindows menu;
    db::Query::run(menu.sys.tr(),
                   QStringLiteral("insert into EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) values "
                                  "(1, 1, :K, 'DS')"),
                   {{QStringLiteral("K"), c.kind()}});
    core::EvrSeri().open(menu.sys.tr(), 1, 0);
    *expectedHeader = filled(c.header, menu);
    *expectedLines = filled(c.lines, menu);
    Stored stored;
    QPointer<QWidget> w = c.open(menu);
    if (!w) {
        stored.path << QStringLiteral("the window did not open");
        return stored;
    }
    auto* date = w->findChild<QDateEdit*>();
    if (!date) {
        stored.path << QStringLiteral("no date box");
        return stored;
    }
    // The dialog a save shows is answered by its key, as the clerk does once it is there.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isActiveWindow() || !QApplication::focusWidget())
            return;
        stored.path << QStringLiteral("dialog ") + inputwalk::describe(dialog);
        QTest::keyClick(QApplication::focusWidget(), c.dialogKey);
    });
    if (c.dialogKey != Qt::Key_unknown)
        answer.start(20);
    QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(4, date->height() / 2));
    Clerk::settle();
    for (const Step& step : c.keys) {
        if (step.key == Qt::Key_unknown) {
            for (const QChar ch : step.text) {
                typeText(QApplication::focusWidget(), QString(ch));
                if (pauses)
                    Clerk::settle();
            }
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        if (pauses)
            Clerk::settle();
        stored.path << cursorAt();
    }
    // A button's letter presses it as a click shown on the screen, a moment later.
    QTest::qWait(250);
    Clerk::settle();
    answer.stop();
    // What the grids show, for a failure's text.
    for (QTableView* v : w->findChildren<QTableView*>()) {
        QStringList cells;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            for (int col = 0; col < v->model()->columnCount(); ++col) {
                const QModelIndex i = v->model()->index(r, col);
                QString t = i.data().toString();
                if (auto* cb = qobject_cast<QComboBox*>(v->indexWidget(i)))
                    t = QStringLiteral("[") + cb->currentText() + QStringLiteral("]");
                cells << t;
            }
        stored.path << v->objectName() + QStringLiteral(": ") + cells.join(u'|');
    }
    if (QWidget* m = QApplication::activeModalWidget())
        stored.path << QStringLiteral("modal ") + inputwalk::describe(m);
    if (QWidget* m = QApplication::activePopupWidget())
        stored.path << QStringLiteral("popup ") + inputwalk::describe(m);
    stored.header = storedRows(menu, c.headerSql);
    stored.lines = storedRows(menu, c.linesSql);
    stored.told = menu.box.texts();
    stored.warned = menu.warnings.take();
    if (w)
        core::typingStored(w);
    delete w.data();
    return stored;
}

class KeysTypedAheadStore : public ::testing::TestWithParam<DocumentCase>
{
};

} // namespace

// The document typed with pauses and typed ahead: both stores hold the header and the lines
// as typed, field by field.
TEST_P(KeysTypedAheadStore, TheSameDocumentWithPausesOrTypedAhead)
{
    const DocumentCase& c = GetParam();
    for (const bool pauses : {true, false}) {
        SCOPED_TRACE(pauses ? "with pauses" : "typed ahead");
        QStringList header;
        QStringList lines;
        const Stored stored = typeTheDocument(c, pauses, &header, &lines);
        const std::string walk = stored.path.join(QStringLiteral(" > ")).toStdString() +
                                 "\ntold: " + stored.told.join(u'\n').toStdString();
        EXPECT_EQ(stored.header, header) << walk;
        EXPECT_EQ(stored.lines, lines) << walk;
        EXPECT_TRUE(stored.warned.isEmpty()) << stored.warned.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysTypedAheadStore, ::testing::ValuesIn(documentCases()),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                             return std::string(info.param.name);
                         });
