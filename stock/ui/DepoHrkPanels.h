#pragma once
// The parts of the warehouse slip window (TDepoHrkFrm) that are only built: the header boxes,
// the button row and the key hints. Each builds its widgets in the window, in the order the
// keyboard walks them, and hands them back; the window connects them and shows or hides them
// by the kind of slip.
#include "core/TypedNumber.h"

class ModuleWindow;
class EnterLineEdit;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace stock {

// The slip's number as typed into "Evrak Seri -Sıra No": a whole number, as the slip is numbered
// and shown (a decimal had been stored and the box showed it rounded).
core::NumberField slipNumberField();

// "Evrak Tarihi", "Evrak Seri -Sıra No", "Hareket Nedeni", "Kaynak Depo", "Hedef Depo",
// "Açıklama".
struct SlipHeaderBoxes
{
    QGridLayout* layout = nullptr;
    QDateEdit* date = nullptr;
    EnterLineEdit* series = nullptr;
    QLineEdit* number = nullptr;
    QComboBox* reason = nullptr;
    QComboBox* source = nullptr;
    QComboBox* target = nullptr;
    QLineEdit* note = nullptr;
    QLabel* reasonLabel = nullptr;
    QLabel* sourceLabel = nullptr;
    QLabel* targetLabel = nullptr;

    static SlipHeaderBoxes build(QWidget* window);
};

// "&Yeni", "&Sil", "&Kaydet", "Yazdır", "Tamam" in their row; "Pencereyi Gizle" for the title
// row.
struct SlipButtons
{
    QHBoxLayout* layout = nullptr;
    QPushButton* newDocument = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* save = nullptr;
    QPushButton* print = nullptr;
    QPushButton* ok = nullptr;
    QWidget* hide = nullptr;

    static SlipButtons build(ModuleWindow* window);
};

// "F6 - Fiş Listesi", "F11 - Ürün Seri No Bilgileri".
QHBoxLayout* buildSlipKeyHints(QWidget* window);

} // namespace stock
