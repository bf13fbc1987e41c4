/*
 * Builds the catalogue of commands a user can start and decides from the user's rights which of
 * them may run. Small helpers fill one flat list of command records, and the toolbar, context
 * menu, navigation tree and launcher point into it by id, so an id used there must match a record
 * here to the letter. The lists are built on first use and then shared as constants; building the
 * navigation tree reads captions from the command list and so brings that list into being first. A
 * right check goes from id to record to gate number, and then looks for that number in the rights
 * slots.
 */
#include "core/MainCommands.h"

#include "core/Session.h"

#include <algorithm>

namespace {

// Compared as it stands, case included: a session name of "Admin" does not match and is checked
// against the rights slots like an ordinary user's.
const QString kAdmin = QStringLiteral("ADMIN");

// The key does double duty as the command id. It has to, because several commands share one window
// class (TDepoHrkFrm serves three), and the class name alone could not tell them apart. A help
// context of 0 and an empty docKind stand for "none given"; the docKind comes last, so a caller
// that needs it must write the help context too, even when that is 0.
core::MainCommand module(const QStringList& path, const QString& caption, int gate,
                         const QString& windowClass, const QString& key, const QString& title,
                         int helpContext = 0, const QString& docKind = {})
{
    core::MainCommand c;
    c.id = key;
    c.path = path;
    c.caption = caption;
    c.kind = core::CommandKind::Module;
    c.windowClass = windowClass;
    c.title = title;
    c.gate = gate;
    c.helpContext = helpContext;
    c.docKind = docKind;
    return c;
}

// Unlike module(), the id is given on its own and no title or docKind is set. It mostly repeats
// the window class; where one class serves two commands a suffix separates them, as in
// TSatSipFrm.Alis and TSatSipFrm.Satis, and the variant carries the same choice as a number. A
// variant of -1 means the command has none.
core::MainCommand modal(const QString& id, const QStringList& path, const QString& caption,
                        int gate, const QString& windowClass, int helpContext = 0, int variant = -1)
{
    core::MainCommand c;
    c.id = id;
    c.path = path;
    c.caption = caption;
    c.kind = core::CommandKind::Modal;
    c.windowClass = windowClass;
    c.gate = gate;
    c.helpContext = helpContext;
    c.variant = variant;
    return c;
}

// Sets no gate, title, help context or variant, so these keep the defaults of MainCommand. The
// window class is optional because some actions, such as Exit, name no window.
core::MainCommand action(const QString& id, const QStringList& path, const QString& caption,
                         const QString& windowClass = {})
{
    core::MainCommand c;
    c.id = id;
    c.path = path;
    c.caption = caption;
    c.kind = core::CommandKind::Action;
    c.windowClass = windowClass;
    return c;
}

// Works on its own copy of the record and returns it, so it can wrap a modal() or action() call
// inside the list expression without either helper needing a shortcut parameter.
core::MainCommand withShortcut(core::MainCommand c, const QKeySequence& shortcut)
{
    c.shortcut = shortcut;
    return c;
}

// Cheque and note bordereaux: eight keys per class, the title being the caption.
void addBordereaux(QList<core::MainCommand>& list, const QStringList& path, int gate,
                   const QString& windowClass, const QStringList& captions, const QStringList& keys,
                   int firstHelpContext)
{
    // Captions and keys are matched by position and the loop is bounded by the captions, so keys
    // must be at least as long. The help contexts run on from the first: with 1045 and four
    // captions the entries get 1045, 1046, 1047 and 1048. Reordering one list without the other
    // would pair a caption with the wrong key, and reordering both still moves the help contexts.
    for (int i = 0; i < captions.size(); ++i)
        list << module(path, captions[i], gate, windowClass, keys[i], captions[i],
                       firstHelpContext + i);
}

// Gates of the commands in the five menus have two digits, the tens digit being the tag of the top
// menu in topMenus(): 25 lies under tag 2, 41 under tag 4. That is a numbering habit and not a
// check, since commandAllowed() looks for the whole number. This function must not call
// findCommand() or mainCommands(): it runs while the static list there is being initialised, and
// entering that initialisation again is undefined behaviour.
QList<core::MainCommand> buildCommands()
{
    QList<core::MainCommand> l;

    // Each path lists the menu captions from the top level down to the command's parent. The first
    // element is spelled exactly as in topMenus().
    const QStringList prm{QStringLiteral("Program Parametreleri")};
    l << module(prm, QStringLiteral("Stok Parametreleri"), 11, QStringLiteral("TStkParamFrm"),
                QStringLiteral("StkParamFrm"), QStringLiteral("Stok Parametreleri"));
    l << module(prm, QStringLiteral("Cari Parametreleri"), 12, QStringLiteral("TCariParamFrm"),
                QStringLiteral("CariParamFrm"), QStringLiteral("Cari Parametreleri"));
    l << module(prm, QStringLiteral("Depo Tanımları"), 13, QStringLiteral("TDepoFrm"),
                QStringLiteral("DepoFrm"), QStringLiteral("Depo Tanımları"));
    l << module(prm, QStringLiteral("Pos Makinesi ve Tahsilat Tipleri Tanımları"), 14,
                QStringLiteral("TPosMakFrm"), QStringLiteral("PosMakFrm"),
                QStringLiteral("Pos Makinesi ve Tahsilat Tipleri Tanımları"));
    // Caption and title may differ: the menu says "Günlük Döviz Kurları" while the title ends in
    // "Giriş". Changing one does not change the other.
    l << module(prm, QStringLiteral("Günlük Döviz Kurları"), 15, QStringLiteral("TGDvzKurGirFrm"),
                QStringLiteral("GDvzKurGirFrm"), QStringLiteral("Günlük Döviz Kurları Giriş"));
    l << module(prm, QStringLiteral("Kullanıcı Tanımlama"), 16, QStringLiteral("TKullaniciFrm"),
                QStringLiteral("KullaniciFrm"), QStringLiteral("Kullanıcı Tanımlama"));
    // A modal's id usually carries the leading T of its class, while most module ids drop it.
    // Callers must use the exact form: the toolbar asks for TConnectionEditFrm here but for
    // KullaniciFrm one entry earlier in this menu.
    l << modal(QStringLiteral("TConnectionEditFrm"), prm, QStringLiteral("Bağlantı Bilgileri"), 17,
               QStringLiteral("TConnectionEditFrm"));
    l << modal(QStringLiteral("THakFrm"), prm, QStringLiteral("Güvenlik Ayarları"), 18,
               QStringLiteral("THakFrm"), 1010);
    l << module(prm, QStringLiteral("R.A.V.O. NET Yapılandırma"), 19, QStringLiteral("TNetFrm"),
                QStringLiteral("NetFrm"), QStringLiteral("R.A.V.O. NET Yapılandırma"));

    const QStringList stk{QStringLiteral("Stok Yönetimi")};
    l << module(stk, QStringLiteral("Stok Tanıtım Kartı"), 21, QStringLiteral("TStokTanitFrm"),
                QStringLiteral("StokTanitFrm"), QStringLiteral("Stok Tanıtım Kartı"));
    l << module(stk, QStringLiteral("Stok Satış Fiyatı İşlemleri"), 22,
                QStringLiteral("TSatFiyatFrm"), QStringLiteral("SatFiyatFrm"),
                QStringLiteral("Stok Satış Fiyatları"));
    l << module(stk, QStringLiteral("Stok Hareket Kartı"), 23, QStringLiteral("TStkHrkFrm"),
                QStringLiteral("StkHrkFrm"), QStringLiteral("Stok Hareket Kartı"));
    l << module(stk, QStringLiteral("Ürün Takip İşlemleri ( Seri No İle )"), 24,
                QStringLiteral("TUrunTakipFrm"), QStringLiteral("UrunTakipFrm"),
                QStringLiteral("Ürün Takip İşlemleri"));
    // Adding a list to a list gives a new two-element path and leaves stk as it was, so the same
    // parent can be extended again for the other submenus.
    const QStringList depo = stk + QStringList{QStringLiteral("Depo Giriş/Çıkış İşlemleri")};
    // The three warehouse documents share class, gate 25 and submenu; key, title, help context and
    // docKind tell them apart. One rights slot therefore opens all three, and a right for a single
    // one of them would need a gate of its own.
    l << module(depo, QStringLiteral("Depo Giriş Fişi"), 25, QStringLiteral("TDepoHrkFrm"),
                QStringLiteral("DepoGirisFrm"), QStringLiteral("Depo Giriş Fişi"), 1017,
                QStringLiteral("Depo Giriş Fişi"));
    l << module(depo, QStringLiteral("Depo Çıkış Fişi"), 25, QStringLiteral("TDepoHrkFrm"),
                QStringLiteral("DepoCikisFrm"), QStringLiteral("Depo Çıkış Fişi"), 1018,
                QStringLiteral("Depo Çıkış Fişi"));
    l << module(depo, QStringLiteral("Depolar Arası Sevk"), 25, QStringLiteral("TDepoHrkFrm"),
                QStringLiteral("DepoSevkFrm"), QStringLiteral("Depolar Arası Sevk"), 1019,
                QStringLiteral("Depolar Arası Sevk"));
    const QStringList stkRap = stk + QStringList{QStringLiteral("Stok Raporları")};
    // The five reports of this submenu share gate 26, so they are granted or refused together.
    l << modal(QStringLiteral("TStkMalRapFrm"), stkRap, QStringLiteral("Stok Maliyet Raporu"), 26,
               QStringLiteral("TStkMalRapFrm"));
    l << modal(QStringLiteral("TStkHrkCDFrm"), stkRap,
               QStringLiteral("Cari Detaylı Stok Hareket Raporu"), 26,
               QStringLiteral("TStkHrkCDFrm"));
    l << modal(QStringLiteral("TStkSFRap"), stkRap,
               QStringLiteral("Satış Fiyatları İle Stok Değerlendirme"), 26,
               QStringLiteral("TStkSFRap"));
    l << modal(QStringLiteral("TStkEtkinlikRapFrm"), stkRap,
               QStringLiteral("Stok Analizleri ( Etkinlik/ABC/Dağılım )"), 26,
               QStringLiteral("TStkEtkinlikRapFrm"));
    l << modal(QStringLiteral("TStkListRB"), stkRap,
               QStringLiteral("Stok Listesi ( Renk/Beden Dağılımlı )"), 26,
               QStringLiteral("TStkListRB"));
    l << modal(QStringLiteral("TBarkodBasFrm"), stk, QStringLiteral("Barkod Basım İşlemleri"), 27,
               QStringLiteral("TBarkodBasFrm"));
    // Spelled the same as the group caption on the navigation page, but the two are separate
    // literals; a new wording has to be made in both places.
    const QStringList kon =
        stk + QStringList{QStringLiteral("Konsinye Stok Çıkış/Giriş İşlemleri")};
    // The 0 is the help context, written out only to reach the docKind behind it. The docKind
    // follows the title, which contains "Stok", and not the shorter menu caption.
    l << module(kon, QStringLiteral("Konsinye Çıkış Fişi"), 28, QStringLiteral("TKonsinyeFrm"),
                QStringLiteral("KonsinyeFrm"), QStringLiteral("Konsinye Stok Çıkış Fişi"), 0,
                QStringLiteral("Konsinye Stok Çıkış Fişi"));
    l << module(kon, QStringLiteral("Konsinye Giriş Fişi"), 28, QStringLiteral("TKonsinyeFrm"),
                QStringLiteral("KonGirFrm"), QStringLiteral("Konsinye Stok Giriş Fişi"), 0,
                QStringLiteral("Konsinye Stok Giriş Fişi"));
    // Takes the gate of the two consignment documents above although it uses another class, so
    // whoever may enter them may also open this report.
    l << module(kon, QStringLiteral("Konsinye Stok Raporu"), 28, QStringLiteral("TKonAnalizFrm"),
                QStringLiteral("KonAnalizFrm"), QStringLiteral("Konsinye Stok Analiz İşlemi"));

    const QStringList sat{QStringLiteral("Satınalma ve Satış Yönetimi")};
    l << module(sat, QStringLiteral("Cari Tanıtım Kartı"), 31, QStringLiteral("TCariTanitFrm"),
                QStringLiteral("CariTanitFrm"), QStringLiteral("Cari Tanıtım Kartı"));
    l << module(sat, QStringLiteral("Cari Hareket Kartı"), 32, QStringLiteral("TCariHrk"),
                QStringLiteral("CariHrk"), QStringLiteral("Cari Hareket Kartı"));
    const QStringList alis = sat + QStringList{QStringLiteral("Satınalma İşlemleri")};
    // The purchase side of the order window. Here variant 1 is purchase and 0, used further down,
    // is sale. The id needs its suffix because findCommand() returns the first record with a given
    // id: with a plain class name on both, the sale entry could not be reached.
    l << modal(QStringLiteral("TSatSipFrm.Alis"), alis,
               QStringLiteral("Satınalma Sipariş İşlemleri"), 33, QStringLiteral("TSatSipFrm"),
               5000, 1);
    // TIrsFatFrm is used by five commands under two gates, 33 for purchases and 34 for sales. The
    // right hangs on the command and not on the window class, so a user may hold one side without
    // the other.
    l << module(alis, QStringLiteral("Alış İrsaliyeleri"), 33, QStringLiteral("TIrsFatFrm"),
                QStringLiteral("AlIrsFrm"), QStringLiteral("Alış İrsaliyesi"), 1028,
                QStringLiteral("Alış İrsaliyesi"));
    l << module(alis, QStringLiteral("Alış Faturaları"), 33, QStringLiteral("TIrsFatFrm"),
                QStringLiteral("AlFatFrm"), QStringLiteral("Alış Faturası"), 1029,
                QStringLiteral("Alış Faturası"));
    const QStringList satis = sat + QStringList{QStringLiteral("Satış İşlemleri")};
    l << modal(QStringLiteral("TSatSipFrm.Satis"), satis, QStringLiteral("Satış Sipariş İşlemleri"),
               34, QStringLiteral("TSatSipFrm"), 1031, 0);
    l << module(satis, QStringLiteral("Satış İrsaliyeleri"), 34, QStringLiteral("TIrsFatFrm"),
                QStringLiteral("SatIrsFrm"), QStringLiteral("Satış İrsaliyesi"), 1032,
                QStringLiteral("Satış İrsaliyesi"));
    l << module(satis, QStringLiteral("Satış Faturaları"), 34, QStringLiteral("TIrsFatFrm"),
                QStringLiteral("SatFatFrm"), QStringLiteral("Satış Faturası"), 1033,
                QStringLiteral("Satış Faturası"));
    // Carries the docKind of the ordinary sales invoice, "Satış Faturası", while key, title and
    // help context are its own. Code that looks at the docKind alone cannot tell the two apart;
    // the key can.
    l << module(satis, QStringLiteral("Hızlı Satış"), 34, QStringLiteral("TIrsFatFrm"),
                QStringLiteral("HSatFrm"), QStringLiteral("Hızlı Satış"), 1034,
                QStringLiteral("Satış Faturası"));
    l << modal(QStringLiteral("THzSatisParamFrm"), satis, QStringLiteral("Hızlı Satış Ayarları"),
               34, QStringLiteral("THzSatisParamFrm"));
    l << module(satis, QStringLiteral("Teslimat Tamamlama İşlemleri"), 34,
                QStringLiteral("TTeslimatFrm"), QStringLiteral("TeslimatFrm"),
                QStringLiteral("Eksik Teslimat Tamamlama İşlemleri"));
    const QStringList tak = sat + QStringList{QStringLiteral("Taksitli Satış İşlemleri")};
    l << module(tak, QStringLiteral("Taksitli Satış"), 35, QStringLiteral("TTakSatisFrm"),
                QStringLiteral("TakSatisFrm"), QStringLiteral("Taksitli Satış İşlemleri"));
    l << module(tak, QStringLiteral("Taksit Tahsilatı"), 35, QStringLiteral("TTakTahFrm"),
                QStringLiteral("TakTahFrm"), QStringLiteral("Taksit Tahsilatı"));
    const QStringList satRap = sat + QStringList{QStringLiteral("Satınalma ve Satış Raporları")};
    l << modal(QStringLiteral("TSatinalmaRapFrm"), satRap,
               QStringLiteral("Satınalma Raporları ve Analizleri"), 36,
               QStringLiteral("TSatinalmaRapFrm"));
    l << modal(QStringLiteral("TSatisRapFrm"), satRap,
               QStringLiteral("Satış Raporları ve Analizleri"), 36, QStringLiteral("TSatisRapFrm"));
    l << modal(QStringLiteral("TTopStokAnalizFrm"), satRap,
               QStringLiteral("Toplu Stok Satış Analizi"), 36, QStringLiteral("TTopStokAnalizFrm"));
    l << modal(QStringLiteral("TTopStkAlisAnFrm"), satRap,
               QStringLiteral("Toplu Stok Satınalma Analizi"), 36,
               QStringLiteral("TTopStkAlisAnFrm"));
    l << modal(QStringLiteral("TPerCiroFrm"), satRap,
               QStringLiteral("Personel Satış Cirosu Analizleri"), 36,
               QStringLiteral("TPerCiroFrm"));
    l << modal(QStringLiteral("TSipTakipFrm"), satRap, QStringLiteral("Sipariş Durum Takibi"), 36,
               QStringLiteral("TSipTakipFrm"));

    const QStringList fin{QStringLiteral("Finans Yönetimi")};
    const QStringList tah = fin + QStringList{QStringLiteral("Tahsilat")};
    // The menu caption is "Nakit Tahsilat", but title and docKind say "Tahsilat Makbuzu". The
    // navigation tree shows the latter wording, which is why its leaf is written out there and not
    // taken from this record.
    l << module(tah, QStringLiteral("Nakit Tahsilat"), 41, QStringLiteral("TMakbuzFrm"),
                QStringLiteral("TahMakFrm"), QStringLiteral("Tahsilat Makbuzu"), 1043,
                QStringLiteral("Tahsilat Makbuzu"));
    // Occupies help contexts 1045 to 1048. The note entries below start at 1050, so a fifth cheque
    // entry would still fit at 1049 and a sixth would collide with the first note entry. No
    // docKind is passed for bordereaux; key and title distinguish them.
    addBordereaux(l, tah + QStringList{QStringLiteral("Çek")}, 41, QStringLiteral("TCekGirisFrm"),
                  {QStringLiteral("Çek Giriş Bordrosu"), QStringLiteral("İade Çek Giriş Bordrosu"),
                   QStringLiteral("Tahsilden İade Çek Giriş Bordrosu"),
                   QStringLiteral("Teminattan İade Çek Giriş Bordrosu")},
                  {QStringLiteral("CekGirisFrm"), QStringLiteral("ICekGirisFrm"),
                   QStringLiteral("TICekGirisFrm"), QStringLiteral("TeICekGirisFrm")},
                  1045);
    // Same order of kinds as the cheque list: plain, returned, returned from collection, returned
    // from security. The help contexts are 1050 to 1053.
    addBordereaux(
        l, tah + QStringList{QStringLiteral("Senet")}, 41, QStringLiteral("TSenetGirisFrm"),
        {QStringLiteral("Senet Giriş Bordrosu"), QStringLiteral("İade Senet Giriş Bordrosu"),
         QStringLiteral("Tahsilden İade Senet Giriş Bordrosu"),
         QStringLiteral("Teminattan İade Senet Giriş Bordrosu")},
        {QStringLiteral("SenetGirisFrm"), QStringLiteral("ISenetGirisFrm"),
         QStringLiteral("TISenetGirisFrm"), QStringLiteral("TeISenetGirisFrm")},
        1050);
    l << module(tah, QStringLiteral("Kredi Kartı"), 41, QStringLiteral("TKKTahsilatFrm"),
                QStringLiteral("KKTahsilatFrm"), QStringLiteral("Kredi Kartlı Tahsilat"));
    const QStringList ode = fin + QStringList{QStringLiteral("Ödeme")};
    l << module(ode, QStringLiteral("Ödeme Makbuzu"), 42, QStringLiteral("TMakbuzFrm"),
                QStringLiteral("OdeMakFrm"), QStringLiteral("Ödeme Makbuzu"), 1056,
                QStringLiteral("Ödeme Makbuzu"));
    // The outgoing bordereaux use the same window class as the incoming ones, under gate 42 in
    // place of 41. TCekCikisFrm among the keys looks like a class name but is a command id like
    // its neighbours. Help contexts run from 1058 to 1061.
    addBordereaux(l, ode + QStringList{QStringLiteral("Çek")}, 42, QStringLiteral("TCekGirisFrm"),
                  {QStringLiteral("Çek Çıkış Bordrosu"), QStringLiteral("İade Çek Çıkış Bordrosu"),
                   QStringLiteral("Tahsile Çek Çıkış Bordrosu"),
                   QStringLiteral("Teminata Çek Çıkış Bordrosu")},
                  {QStringLiteral("CekCikisFrm"), QStringLiteral("ICekCikisFrm"),
                   QStringLiteral("TCekCikisFrm"), QStringLiteral("TeCekCikisFrm")},
                  1058);
    // Help contexts 1063 to 1066. As with the cheques, class TSenetGirisFrm is shared with the
    // incoming side, so a change to that window touches eight commands.
    addBordereaux(
        l, ode + QStringList{QStringLiteral("Senet")}, 42, QStringLiteral("TSenetGirisFrm"),
        {QStringLiteral("Senet Çıkış Bordrosu"), QStringLiteral("İade Senet Çıkış Bordrosu"),
         QStringLiteral("Tahsile Senet Çıkış Bordrosu"),
         QStringLiteral("Teminata Senet Çıkış Bordrosu")},
        {QStringLiteral("SenetCikisFrm"), QStringLiteral("ISenetCikisFrm"),
         QStringLiteral("TSenetCikisFrm"), QStringLiteral("TeSenetCikisFrm")},
        1063);
    const QStringList dek = fin + QStringList{QStringLiteral("Dekont")};
    l << module(dek, QStringLiteral("Borç Dekontu"), 43, QStringLiteral("TDekontFrm"),
                QStringLiteral("BorcDekontFrm"), QStringLiteral("Borç Dekontu"), 1068,
                QStringLiteral("Borç Dekontu"));
    l << module(dek, QStringLiteral("Alacak Dekontu"), 43, QStringLiteral("TDekontFrm"),
                QStringLiteral("AlacakDekontFrm"), QStringLiteral("Alacak Dekontu"), 1069,
                QStringLiteral("Alacak Dekontu"));
    l << module(dek, QStringLiteral("Virman Dekontu"), 43, QStringLiteral("TDekontFrm"),
                QStringLiteral("VirmanDekontFrm"), QStringLiteral("Virman Dekontu"), 1070,
                QStringLiteral("Virman Dekontu"));
    // Has a window class of its own but shares help context 1070 with the transfer slip above, so
    // the help number cannot be used to identify a command.
    l << module(dek, QStringLiteral("Cariden Gidere Virman Dekontu"), 43,
                QStringLiteral("TGidereVirmanFrm"), QStringLiteral("GidereVirmanFrm"),
                QStringLiteral("Cariden Gidere Virman Dekontu"), 1070);
    const QStringList gid =
        fin + QStringList{QStringLiteral("Genel Yönetim ve Diğer Gider İşlemleri")};
    l << module(gid, QStringLiteral("Gider Grup ve Kalemleri Tanıtım Kartı"), 44,
                QStringLiteral("TGiderTanitFrm"), QStringLiteral("GiderTanitFrm"),
                QStringLiteral("Gider Grupları ve Kalemleri Tanıtım Kartı"));
    l << module(gid, QStringLiteral("Gider Kalemleri Alacaklandırma"), 44,
                QStringLiteral("TGiderAlacakFrm"), QStringLiteral("GiderAlacakFrm"),
                QStringLiteral("Gider Kalemleri Alacaklandırma Fişi"));
    l << module(gid, QStringLiteral("Gider Kalemleri Borçlandırma"), 44,
                QStringLiteral("TGidBorcFrm"), QStringLiteral("GidBorcFrm"),
                QStringLiteral("Gider Borç Dekontu"));
    l << module(gid, QStringLiteral("Gider Ödeme Fişi"), 44, QStringLiteral("TGidOdFisFrm"),
                QStringLiteral("GidOdFisFrm"), QStringLiteral("Gider Ödeme Fişi"));
    l << module(gid, QStringLiteral("Gider Hareket Kartı"), 44, QStringLiteral("TGiderHrkFrm"),
                QStringLiteral("GiderHrkFrm"), QStringLiteral("Gider Hareket Kartı"));
    l << modal(QStringLiteral("TGidAnalizFrm"), gid, QStringLiteral("Gider Analiz İşlemleri"), 44,
               QStringLiteral("TGidAnalizFrm"));
    l << modal(QStringLiteral("TCekOperasyonFrm"), fin,
               QStringLiteral("Çek Operasyonları ve Raporları"), 45,
               QStringLiteral("TCekOperasyonFrm"));
    l << modal(QStringLiteral("TSenetOperasyonFrm"), fin,
               QStringLiteral("Senet Operasyonları ve Raporları"), 46,
               QStringLiteral("TSenetOperasyonFrm"));
    l << modal(QStringLiteral("THesAcilisFrm"), fin, QStringLiteral("Hesap Açılış Fişleri"), 47,
               QStringLiteral("THesAcilisFrm"));
    const QStringList finRap = fin + QStringList{QStringLiteral("Finansal Raporlar")};
    l << modal(QStringLiteral("TKasaRapFrm"), finRap, QStringLiteral("Kasa Raporları"), 48,
               QStringLiteral("TKasaRapFrm"));
    // Two commands on one class again, told apart by suffix and variant: 0 is expected
    // collections, 1 expected payments. The numbers have a meaning only within their class; in
    // TSatSipFrm 0 and 1 stand for sale and purchase.
    l << modal(QStringLiteral("TBeklenenFrm.Tahsilat"), finRap,
               QStringLiteral("Yapılacak Tahsilatlar Raporu"), 48, QStringLiteral("TBeklenenFrm"),
               1083, 0);
    l << modal(QStringLiteral("TBeklenenFrm.Odeme"), finRap,
               QStringLiteral("Yapılacak Ödemeler Raporu"), 48, QStringLiteral("TBeklenenFrm"),
               1084, 1);
    // The one module among the modal entries of this submenu, so its id is the key CariRapFrm
    // without the leading T.
    l << module(finRap, QStringLiteral("Cari Hesap Analizleri ve Raporları"), 48,
                QStringLiteral("TCariRapFrm"), QStringLiteral("CariRapFrm"),
                QStringLiteral("Cari Hesap Analizleri ve Raporları"));
    l << modal(QStringLiteral("TGelTabFrm"), finRap,
               QStringLiteral("Dönemsel Gelir Tablosu ve Kar Analizi"), 48,
               QStringLiteral("TGelTabFrm"));
    l << modal(QStringLiteral("TFaaliyetFrm"), finRap, QStringLiteral("Finansal Faaliyet Raporu"),
               48, QStringLiteral("TFaaliyetFrm"));
    l << modal(QStringLiteral("TMuhasebeFrm"), fin, QStringLiteral("Muhasebe Ön Bilgilendirme"), 49,
               QStringLiteral("TMuhasebeFrm"));

    const QStringList ur{QStringLiteral("Üretim Yönetimi")};
    l << module(ur, QStringLiteral("Ürün ve Ürün İçeriği Tanımları"), 51,
                QStringLiteral("TUrunFrm"), QStringLiteral("UrunFrm"),
                QStringLiteral("Ürün ve Ürün İçeriği Tanımları"));
    l << module(ur, QStringLiteral("Üretime Sevk Fişi"), 52, QStringLiteral("TUrSevkFrm"),
                QStringLiteral("UrSevkFrm"), QStringLiteral("Üretime Sevk"));
    l << module(ur, QStringLiteral("Üretim Sonuç Fişi"), 53, QStringLiteral("TUrSonucFrm"),
                QStringLiteral("UrSonucFrm"), QStringLiteral("Üretim Sonuç Fişi"));
    l << module(ur, QStringLiteral("Personel Barkod Tanıtım İşlemleri"), 54,
                QStringLiteral("TPerBarkodFrm"), QStringLiteral("PerBarkodFrm"),
                QStringLiteral("Personel Barkod Tanıtımı"));
    l << module(ur, QStringLiteral("Personel Üretim Giriş Fişi"), 55,
                QStringLiteral("TPerTakipFrm"), QStringLiteral("PerTakipFrm"),
                QStringLiteral("Personel Üretim Takibi"));
    l << module(ur, QStringLiteral("Standart Dışı Üretim"), 56, QStringLiteral("TStdDisUrFrm"),
                QStringLiteral("StdDisUrFrm"), QStringLiteral("Standart Dışı Üretim"));
    l << modal(QStringLiteral("TUrRapFrm"), ur, QStringLiteral("Miktarsal Üretim Analizi"), 57,
               QStringLiteral("TUrRapFrm"));
    l << modal(QStringLiteral("TUrGrfFrm"), ur, QStringLiteral("Üretimin Aylara Göre Dağılımı"), 58,
               QStringLiteral("TUrGrfFrm"));

    // The two ungated top-level items are commands themselves.
    l << action(QStringLiteral("About"), {}, QStringLiteral("RAVO Hakkında"),
                QStringLiteral("TAboutFrm"));
    // The ampersand marks the keyboard mnemonic in Qt menus and is part of the text; topMenus()
    // holds the same spelling. The path is empty because the item sits on the menu bar itself.
    l << action(QStringLiteral("Exit"), {}, QStringLiteral("Ç&ıkış"));

    // Outside the menu: toolbar and context-menu commands of their own.
    l << action(QStringLiteral("Calculator"), {}, QStringLiteral("Hesap Mak."));
    l << action(QStringLiteral("Help"), {}, QStringLiteral("  Yardım  "));
    // Gate 0 lets every user run it: commandAllowed() returns before it looks at any rights. The
    // path is empty as for About and Exit, so an empty path alone does not say whether a command
    // belongs to the menu bar.
    l << withShortcut(modal(QStringLiteral("TFDDegistirFrm"), {},
                            QStringLiteral("Çalışılacak Firma Değiştir"), 0,
                            QStringLiteral("TFDDegistirFrm")),
                      QKeySequence(Qt::CTRL | Qt::Key_C));
    l << withShortcut(modal(QStringLiteral("TStkListFrm"), {}, QStringLiteral("Stok Listesi"), 0,
                            QStringLiteral("TStkListFrm")),
                      QKeySequence(Qt::CTRL | Qt::Key_S));
    // A second command for prices beside the module SatFiyatFrm. Both have gate 22, so the
    // shortcut opens nothing that the menu refuses; if one gate changes, the other must follow to
    // keep that so.
    l << withShortcut(modal(QStringLiteral("TSatFiyatFrm"), {}, QStringLiteral("Fiyatlar"), 22,
                            QStringLiteral("TSatFiyatFrm")),
                      QKeySequence(Qt::CTRL | Qt::Key_F));
    // The quick grid writes stock cards: it asks for the stock card window's right.
    l << withShortcut(modal(QStringLiteral("THStokFrm"), {}, QStringLiteral("Hızlı Stok Tanıtım"),
                            21, QStringLiteral("THStokFrm")),
                      QKeySequence(Qt::CTRL | Qt::Key_H));
    // The modal counterpart of the module KullaniciFrm, with the same gate 16. The ids differ by
    // the leading T only, and the toolbar uses the module while the context menu uses this one.
    l << withShortcut(modal(QStringLiteral("TKullaniciFrm"), {},
                            QStringLiteral("Kullanıcı İşlemleri"), 16,
                            QStringLiteral("TKullaniciFrm")),
                      QKeySequence(Qt::CTRL | Qt::Key_K));
    l << withShortcut(action(QStringLiteral("Launcher"), {}, QStringLiteral("Sube"),
                             QStringLiteral("TSaNokAnaFrm")),
                      QKeySequence(Qt::Key_F3));
    return l;
}

// The empty child list marks an entry that runs a command; group() is the reverse, with children
// and an empty command id.
core::NavNode leaf(const QString& caption, const QString& commandId)
{
    return core::NavNode{caption, commandId, {}};
}

// The caption belongs to the group alone and need not equal a menu caption: the tree says "Depo
// Giriş Çıkış İşlemleri" where the menu path has a slash.
core::NavNode group(const QString& caption, const QList<core::NavNode>& children)
{
    return core::NavNode{caption, {}, children};
}

// Leaves named as the main-menu command they run.
core::NavNode same(const QString& id)
{
    // The id must exist in buildCommands(), because the result of findCommand() is used without a
    // null test. Renaming or removing a command means adjusting the navigation lists in the same
    // step. The caption is taken over at build time, so a new menu caption reaches the tree by
    // itself.
    return leaf(core::findCommand(id)->caption, id);
}

// Keeps the order of the ids, which becomes the order of the leaves. Every id has to meet the
// condition of same().
QList<core::NavNode> sameAll(const QStringList& ids)
{
    QList<core::NavNode> nodes;
    for (const QString& id : ids)
        nodes << same(id);
    return nodes;
}

// The number in each page is the top-level tag from topMenus(), 1 to 4, with 0 on the production
// page. The tree is a selection and not a copy of the menu: the purchase order command and the
// production reports, for instance, have no leaf here. A new command therefore appears in the tree
// only when it is added to these lists.
QList<core::NavPage> buildNavigation()
{
    QList<core::NavPage> pages;
    pages << core::NavPage{QStringLiteral("Program Parametreleri"), 1,
                           sameAll({QStringLiteral("StkParamFrm"), QStringLiteral("CariParamFrm"),
                                    QStringLiteral("DepoFrm"), QStringLiteral("PosMakFrm"),
                                    QStringLiteral("GDvzKurGirFrm")})};
    // sameAll() returns a fresh list and each << appends one more node to it, so leaves and groups
    // stand in the order written: four leaves, two groups, the barcode leaf, then the consignment
    // group.
    pages << core::NavPage{
        QStringLiteral("Stok Yönetimi"), 2,
        sameAll({QStringLiteral("StokTanitFrm"), QStringLiteral("SatFiyatFrm"),
                 QStringLiteral("StkHrkFrm"), QStringLiteral("UrunTakipFrm")})
            << group(QStringLiteral("Depo Giriş Çıkış İşlemleri"),
                     sameAll({QStringLiteral("DepoGirisFrm"), QStringLiteral("DepoCikisFrm"),
                              QStringLiteral("DepoSevkFrm")}))
            << group(QStringLiteral("Stok Raporları"),
                     sameAll({QStringLiteral("TStkMalRapFrm"), QStringLiteral("TStkHrkCDFrm")}))
            << same(QStringLiteral("TBarkodBasFrm"))
            << group(QStringLiteral("Konsinye Stok Çıkış/Giriş İşlemleri"),
                     sameAll({QStringLiteral("KonsinyeFrm"), QStringLiteral("KonGirFrm"),
                              QStringLiteral("KonAnalizFrm")}))};
    // In the sales group the order leaf is written out because the tree uses a shorter caption
    // than the menu. The list returned by sameAll() is then appended element by element, giving
    // four sibling leaves and not a nested list.
    pages << core::NavPage{
        QStringLiteral("Satınalma ve Satış Yönetimi"), 3,
        sameAll({QStringLiteral("CariTanitFrm"), QStringLiteral("CariHrk")})
            << group(QStringLiteral("Satınalma İşlemleri"),
                     sameAll({QStringLiteral("AlIrsFrm"), QStringLiteral("AlFatFrm")}))
            << group(QStringLiteral("Satış İşlemleri"),
                     QList<core::NavNode>{leaf(QStringLiteral("Sipariş İşlemleri"),
                                               QStringLiteral("TSatSipFrm.Satis"))}
                         << sameAll({QStringLiteral("SatIrsFrm"), QStringLiteral("SatFatFrm"),
                                     QStringLiteral("HSatFrm")}))
            << group(QStringLiteral("Taksitli Satış İşlemleri"),
                     sameAll({QStringLiteral("TakSatisFrm"), QStringLiteral("TakTahFrm")}))
            << group(QStringLiteral("Satınalma ve Satış Raporları"),
                     sameAll({QStringLiteral("TSatinalmaRapFrm"), QStringLiteral("TSatisRapFrm"),
                              QStringLiteral("TTopStokAnalizFrm"),
                              QStringLiteral("TTopStkAlisAnFrm")}))};
    // These four lists repeat the keys given to addBordereaux(). They are matched by id, so their
    // order may differ from the menu, but a key changed there must be changed here.
    const QStringList cekGiris{QStringLiteral("CekGirisFrm"), QStringLiteral("ICekGirisFrm"),
                               QStringLiteral("TICekGirisFrm"), QStringLiteral("TeICekGirisFrm")};
    const QStringList senetGiris{QStringLiteral("SenetGirisFrm"), QStringLiteral("ISenetGirisFrm"),
                                 QStringLiteral("TISenetGirisFrm"),
                                 QStringLiteral("TeISenetGirisFrm")};
    const QStringList cekCikis{QStringLiteral("CekCikisFrm"), QStringLiteral("ICekCikisFrm"),
                               QStringLiteral("TCekCikisFrm"), QStringLiteral("TeCekCikisFrm")};
    const QStringList senetCikis{QStringLiteral("SenetCikisFrm"), QStringLiteral("ISenetCikisFrm"),
                                 QStringLiteral("TSenetCikisFrm"),
                                 QStringLiteral("TeSenetCikisFrm")};
    // Built from nested braces, since its groups hold further groups: collection contains cheque
    // and note groups with four leaves each. Group captions such as "Çek" occur twice, under
    // collection and under payment, so a caption does not identify a node.
    pages << core::NavPage{
        QStringLiteral("Finans Yönetimi"),
        4,
        {group(QStringLiteral("Tahsilat"),
               {leaf(QStringLiteral("Tahsilat Makbuzu"), QStringLiteral("TahMakFrm")),
                group(QStringLiteral("Çek"), sameAll(cekGiris)),
                group(QStringLiteral("Senet"), sameAll(senetGiris)),
                same(QStringLiteral("KKTahsilatFrm"))}),
         group(QStringLiteral("Ödeme"),
               {same(QStringLiteral("OdeMakFrm")), group(QStringLiteral("Çek"), sameAll(cekCikis)),
                group(QStringLiteral("Senet"), sameAll(senetCikis))}),
         group(QStringLiteral("Dekont"),
               sameAll({QStringLiteral("BorcDekontFrm"), QStringLiteral("AlacakDekontFrm"),
                        QStringLiteral("VirmanDekontFrm")})),
         group(QStringLiteral("Genel Yönetim ve Diğer Gider İşlemleri"),
               sameAll({QStringLiteral("GiderTanitFrm"), QStringLiteral("GiderAlacakFrm"),
                        QStringLiteral("GidBorcFrm"), QStringLiteral("GidOdFisFrm"),
                        QStringLiteral("GiderHrkFrm"), QStringLiteral("TGidAnalizFrm")})),
         same(QStringLiteral("TCekOperasyonFrm")), same(QStringLiteral("TSenetOperasyonFrm")),
         same(QStringLiteral("THesAcilisFrm")),
         group(QStringLiteral("Finansal Raporlar"),
               sameAll({QStringLiteral("TKasaRapFrm"), QStringLiteral("TBeklenenFrm.Tahsilat"),
                        QStringLiteral("TBeklenenFrm.Odeme"), QStringLiteral("CariRapFrm"),
                        QStringLiteral("TGelTabFrm")})),
         same(QStringLiteral("TMuhasebeFrm"))}};
    // The production page tests no top-level item; its commands still test their own gate.
    pages << core::NavPage{QStringLiteral("Üretim Yönetimi"), 0,
                           sameAll({QStringLiteral("UrunFrm"), QStringLiteral("UrSevkFrm"),
                                    QStringLiteral("UrSonucFrm"), QStringLiteral("PerBarkodFrm"),
                                    QStringLiteral("PerTakipFrm"), QStringLiteral("StdDisUrFrm")})};
    return pages;
}

} // namespace

namespace core {

// The basic rule on which the other checks rest. The level is the depth in the menu, 1 being the
// menu bar. It uses only its arguments, so it can be asked about any user and not just the one in
// the session.
bool menuItemEnabled(int level, int tag, const QString& userName, const RightsSlots& rights)
{
    // Items below the second level are never refused here. A caller that wants such an item tested
    // has to pass level 2, as commandAllowed() does.
    if (level > 2 || userName == kAdmin)
        return true;
    // The tag -5 is shared by the About and Exit items, which stay open to every user. The
    // exception holds for level 1; on level 2 a -5 would be looked up like any other tag.
    if (level == 1 && tag == -5)
        return true;
    // The slots are searched as a plain set: the position of a tag does not matter and a duplicate
    // does no harm. With 21 and 25 in the slots, tag 25 passes and 22 fails. Holding 2 does not
    // imply 25, nor the other way round.
    return std::find(rights.begin(), rights.end(), tag) != rights.end();
}

// For callers that know a tag but not its depth.
bool menuItemEnabledForSession(int tag)
{
    // The depth is derived from the tag: 1 to 9 and -5 count as top level, the rest as second
    // level. So 3 gives level 1 and 34 gives level 2. A tag of 0 also falls to level 2 and is
    // searched in the slots; it does not mean "free" here as gate 0 does in commandAllowed().
    const int level = (tag >= 1 && tag <= 9) || tag == -5 ? 1 : 2;
    return menuItemEnabled(level, tag, session().UserName, session().RightsList);
}

// Tests the command's own gate and not the menu above it: a user with 34 but without 3 may still
// run a sales command, for example from the launcher.
bool commandAllowed(const MainCommand& command, const QString& userName, const RightsSlots& rights)
{
    // The zero test must come first, otherwise an ungated command would need a 0 among the user's
    // slots. Level 2 is passed whatever the real depth: DepoGirisFrm sits on the third level, and
    // passing 3 would let it through for everybody, leaving gate 25 without effect.
    return command.gate == 0 || menuItemEnabled(2, command.gate, userName, rights);
}

// An empty result means the command may run; a value holds the text and caption to show. The
// rights are read from the session at each call, so a change of user or rights counts from the
// next call.
std::optional<Refusal> commandRightRefusal(const QString& commandId)
{
    const MainCommand* command = findCommand(commandId);
    // The null test makes an unknown id end in the refusal below. That holds for ADMIN too, since
    // the user name is not looked at without a command, so a mistyped id shows up as a missing
    // right.
    if (command && commandAllowed(*command, session().UserName, session().RightsList))
        return std::nullopt;
    return Refusal{rightsMessage(), rightsCaption()};
}

// The same answer for a bare menu tag. There is no id to be unknown here, so ADMIN is never
// refused.
std::optional<Refusal> menuRightRefusal(int tag)
{
    if (menuItemEnabledForSession(tag))
        return std::nullopt;
    return Refusal{rightsMessage(), rightsCaption()};
}

const QList<MainCommand>& mainCommands()
{
    // Initialised on the first call, which since C++11 is also guarded against two threads
    // arriving together. The list is never changed afterwards; the pointers handed out by
    // findCommand() depend on that.
    static const QList<MainCommand> commands = buildCommands();
    return commands;
}

// The pointer refers to a record inside the static list, so the caller must not delete it and may
// keep it while the program runs. Null means that no command has this id.
const MainCommand* findCommand(const QString& id)
{
    // A linear search from the front: if an id were entered twice, the first record would win and
    // the second could never be reached. Iterating over the const reference keeps the list from
    // detaching, so the address is that of the shared record and not of a copy.
    for (const MainCommand& c : mainCommands()) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

const QList<TopMenu>& topMenus()
{
    // The first five captions equal the first path element of the commands below them, and the
    // last two equal the captions of the About and Exit commands. The tags 1 to 5 are rights
    // numbers in their own right, tested at level 1, separately from the two-digit gates.
    static const QList<TopMenu> menus{
        {QStringLiteral("Program Parametreleri"), 1},
        {QStringLiteral("Stok Yönetimi"), 2},
        {QStringLiteral("Satınalma ve Satış Yönetimi"), 3},
        {QStringLiteral("Finans Yönetimi"), 4},
        {QStringLiteral("Üretim Yönetimi"), 5},
        {QStringLiteral("RAVO Hakkında"), -5},
        {QStringLiteral("Ç&ıkış"), -5},
    };
    return menus;
}

// Shared by both refusal functions, so a refused command and a refused menu item read the same.
QString rightsMessage()
{
    return QStringLiteral(
        "BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ.");
}

QString rightsCaption()
{
    return QStringLiteral("GÜVENLİK UYARISI");
}

const QList<ToolbarEntry>& toolbarEntries()
{
    // The labels are the toolbar's own and may differ from the command's caption: "Döviz Kurları"
    // stands for "Günlük Döviz Kurları". Nothing here states a right; that follows from the id, so
    // the user button is subject to gate 16 and the calculator to none.
    static const QList<ToolbarEntry> entries{
        {QStringLiteral("Hızlı Satış"), QStringLiteral("HSatFrm")},
        {QStringLiteral("Döviz Kurları"), QStringLiteral("GDvzKurGirFrm")},
        {QStringLiteral("Hesap Mak."), QStringLiteral("Calculator")},
        {QStringLiteral("  Yardım  "), QStringLiteral("Help")},
        {QStringLiteral("Ravo Hakkında"), QStringLiteral("About")},
        {QStringLiteral("Kullanıcı"), QStringLiteral("KullaniciFrm")},
        {QStringLiteral("Güvenlik"), QStringLiteral("THakFrm")},
        {QStringLiteral("Bağlantı"), QStringLiteral("TConnectionEditFrm")},
    };
    return entries;
}

// The six commands that carry a keyboard shortcut, in the order in which buildCommands() adds
// them. Ids alone are enough, since caption, gate and shortcut are in the records. A new context
// command needs both a record there and an id here.
const QStringList& contextCommandIds()
{
    static const QStringList ids{QStringLiteral("TFDDegistirFrm"), QStringLiteral("TStkListFrm"),
                                 QStringLiteral("TSatFiyatFrm"),   QStringLiteral("THStokFrm"),
                                 QStringLiteral("TKullaniciFrm"),  QStringLiteral("Launcher")};
    return ids;
}

const QList<NavPage>& navigationPages()
{
    // The first call also triggers mainCommands() through same(). The dependency runs one way, so
    // the command list can be used without the tree ever being built.
    static const QList<NavPage> pages = buildNavigation();
    return pages;
}

// The outer list holds the rows from top to bottom, the inner ones the buttons from left to right.
// Rows need not be equally long: four have three buttons and the last has one.
const QList<QList<LauncherButton>>& launcherRows()
{
    // Buttons of one row can have different gates: in the first, the order command needs 34, the
    // stock card 21 and the customer card 31. A right therefore has to be checked per button and
    // not per row.
    static const QList<QList<LauncherButton>> rows{
        {{QStringLiteral("Sipariş İşlemleri"), QStringLiteral("TSatSipFrm.Satis")},
         {QStringLiteral("Stok Tanıtım"), QStringLiteral("StokTanitFrm")},
         {QStringLiteral("Cari Tanıtım"), QStringLiteral("CariTanitFrm")}},
        {{QStringLiteral("Satış Faturaları"), QStringLiteral("SatFatFrm")},
         {QStringLiteral("Hızlı Satış"), QStringLiteral("HSatFrm")},
         {QStringLiteral("Taksitli Satış"), QStringLiteral("TakSatisFrm")}},
        {{QStringLiteral("Tahsilat Makbuzu"), QStringLiteral("TahMakFrm")},
         {QStringLiteral("Kredi Kartlı Tahsilat"), QStringLiteral("KKTahsilatFrm")},
         {QStringLiteral("Taksit Tahsilatı"), QStringLiteral("TakTahFrm")}},
        {{QStringLiteral("Ödeme Makbuzu"), QStringLiteral("OdeMakFrm")},
         {QStringLiteral("Gider Ödeme"), QStringLiteral("GidOdFisFrm")},
         {QStringLiteral("Kasa Raporu"), QStringLiteral("TKasaRapFrm")}},
        {{QStringLiteral("Cari Hareket"), QStringLiteral("CariHrk")}},
    };
    return rows;
}

} // namespace core
