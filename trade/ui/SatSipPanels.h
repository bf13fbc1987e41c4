#pragma once
// The parts of the order window (TSatSipFrm) that are only built: its menu, the header boxes,
// the line discount group, the totals with the alternative currency, the button row and the
// status line. Each builds its widgets in the window, in the order the keyboard walks them,
// and hands them back; the window connects them and gives them their behaviour.
class DocumentNavigator;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;

namespace trade {

// "İşlemler": the order list (F6), the order closing (F7), the label list (F8) and the
// account list, each a shortcut of the whole window.
struct OrderMenu
{
    QMenuBar* bar = nullptr;
    QAction* list = nullptr;
    QAction* closing = nullptr;
    QAction* labels = nullptr;
    QAction* accounts = nullptr;

    static OrderMenu build(QWidget* window);
};

// The header: date, series and number, account, approval, trade type, price mode, note and
// the warehouse (its caption follows the order type).
struct OrderHeaderBoxes
{
    QGridLayout* layout = nullptr;
    QDateEdit* date = nullptr;
    QLineEdit* series = nullptr;
    QLineEdit* number = nullptr;
    QComboBox* account = nullptr;
    QCheckBox* approved = nullptr;
    QComboBox* tope = nullptr;
    QComboBox* vatMode = nullptr;
    QLineEdit* note = nullptr;
    QComboBox* depot = nullptr;
    QLabel* depotLabel = nullptr;

    static OrderHeaderBoxes build(QWidget* window);
};

// " İskonto İşlemleri ": a line's discount, hidden until asked for.
struct OrderDiscountGroup
{
    QGroupBox* box = nullptr;
    QLineEdit* gross = nullptr;
    QLineEdit* text = nullptr;
    QLabel* quantity = nullptr;
    QLabel* discounted = nullptr;
    QLabel* amount = nullptr;

    static OrderDiscountGroup build(QWidget* window);
};

// "Ara Toplam", "KDV", "Sipariş Toplamı", and the alternative currency row (hidden unless
// the company uses currencies).
struct OrderTotalBoxes
{
    QHBoxLayout* totals = nullptr;
    QLabel* subtotal = nullptr;
    QLabel* vat = nullptr;
    QLabel* total = nullptr;
    QWidget* currencyBox = nullptr;
    QLabel* currencyName = nullptr;
    QLineEdit* rate = nullptr;
    QLabel* alternateTotal = nullptr;

    static OrderTotalBoxes build(QWidget* window);
};

// "&Yeni", "&Sil", "&Kaydet", "Yazdır", "Faturalaştır", the navigator and "Tamam".
struct OrderButtons
{
    QHBoxLayout* layout = nullptr;
    QPushButton* newOrder = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* save = nullptr;
    QPushButton* print = nullptr;
    QPushButton* invoice = nullptr;
    QPushButton* ok = nullptr;
    DocumentNavigator* navigator = nullptr;

    static OrderButtons build(QWidget* window);
};

// "F6 - Sipariş Listesi", "F7 - Sipariş Kapatma İşlemleri".
QStatusBar* buildOrderStatusBar(QWidget* window);

} // namespace trade
