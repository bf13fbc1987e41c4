#pragma once
// The boxes of the waybill and invoice window, made apart from the window: the title and the
// header fields, the button row with the serial-number notices, and the status-bar hints. The
// window connects them. They are made in the order Enter and Tab go through them.
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace trade {

struct IrsFatHeaderBoxes
{
    QLabel* title = nullptr;
    QDateEdit* date = nullptr;
    QLabel* date2Label = nullptr;
    QDateEdit* date2 = nullptr;
    QLineEdit* series = nullptr;
    QLineEdit* number = nullptr;
    QComboBox* account = nullptr;
    QComboBox* depot = nullptr;
    QComboBox* tope = nullptr;
    QLineEdit* note = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* personLabel = nullptr;
    QComboBox* person = nullptr;
    QLabel* dispatchLabel = nullptr;
    QDateEdit* dispatch = nullptr;
};

// The title and the header fields, added to layout: dates, series, number, account, depot,
// sale type, description, sales person, dispatch date.
IrsFatHeaderBoxes buildIrsFatHeader(QWidget* owner, QBoxLayout* layout);

struct IrsFatButtons
{
    QPushButton* newDocument = nullptr; // "&Yeni"
    QPushButton* remove = nullptr;      // "&Sil"
    QPushButton* save = nullptr;        // "&Kaydet"
    QPushButton* print = nullptr;       // "Yazdır"
    QPushButton* ok = nullptr;          // "Tamam"
    QPushButton* hide = nullptr;        // "Pencereyi Gizle"
    QLabel* serialWarning = nullptr;    // serial numbers missing (hidden)
    QLabel* serialLock = nullptr;       // a purchase whose serials were sold (hidden)
};

// The serial-number notices and the button row under them, added to layout.
IrsFatButtons buildIrsFatButtons(QWidget* owner, QBoxLayout* layout);

struct IrsFatHints
{
    QLabel* waybill = nullptr; // "F7 - İrsaliye Seç" of the invoice windows
    QLabel* price = nullptr;   // "Ctrl+F - Fiyat Gör"
};

// The status bar with the window's key hints, added to layout.
IrsFatHints buildIrsFatStatusBar(QWidget* owner, QBoxLayout* layout);

} // namespace trade
