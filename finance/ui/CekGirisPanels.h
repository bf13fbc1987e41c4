#pragma once
// The parts of the bordereau window (TCekGirisFrm) that are only built: the header boxes, the
// summary row, the button row and the key hints of the family. Each builds its widgets in the
// window, in the order the keyboard walks them, and hands them back; the window connects them.
class ModuleWindow;
class EnterLineEdit;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace finance {

// "Evrak Tarihi", "Evrak Seri -Sıra No", "Cari".
struct BordereauHeaderBoxes
{
    QGridLayout* layout = nullptr;
    QDateEdit* date = nullptr;
    EnterLineEdit* series = nullptr;
    QLineEdit* number = nullptr;
    QComboBox* account = nullptr;

    static BordereauHeaderBoxes build(QWidget* window);
};

// "<noun> Sayısı", "Ortalama Gün", "Ortalama Tarih" and the total ("Bordro Toplamı" for
// notes, "Toplam" for cheques).
struct BordereauSummaryRow
{
    QHBoxLayout* layout = nullptr;
    QLabel* count = nullptr;
    QLabel* days = nullptr;
    QLabel* averageDate = nullptr;
    QLabel* total = nullptr;

    static BordereauSummaryRow build(QWidget* window, const QString& noun, bool note);
};

// "&Yeni", "&Sil", "&Kaydet", "Tamam" in their row; "Pencereyi Gizle" for the heading row.
struct BordereauButtons
{
    QHBoxLayout* layout = nullptr;
    QPushButton* newDocument = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* save = nullptr;
    QPushButton* ok = nullptr;
    QWidget* hide = nullptr;

    static BordereauButtons build(ModuleWindow* window);
};

// The keys of the family: the bordereau print, then the note listing or the cheque window's
// rates, list and portfolio.
QHBoxLayout* buildBordereauKeyHints(QWidget* window, bool note);

} // namespace finance
