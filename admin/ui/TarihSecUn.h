#pragma once
// The date-range defaults editor: a start and an end rule per window of the main program,
// kept in a table read from CustomDate.INI when the window opens and written back as a
// whole when it closes.
#include "admin/CustomDateFile.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ravon {

class TTarihSecFrm : public QDialog
{
    Q_OBJECT
public:
    // path: the CustomDate.INI of the program's folder.
    explicit TTarihSecFrm(const QString& path, QWidget* parent = nullptr);

    const CustomDateTable& table() const { return table_; }
    // The last balloon hint shown ("Tarih Aralığı Ayarlandı", ...).
    QString lastHint() const { return lastHint_; }

    QListWidget* Moduller; // "Tarih Aralığı Bulunan Modüller"
    QGroupBox* Grup;
    QComboBox* BasTarih;
    QSpinBox* BtAy;
    QSpinBox* BtGun;
    QComboBox* SonTarih;
    QSpinBox* StAy;
    QSpinBox* StGun;
    QPushButton* SifirlaBtn;
    QPushButton* UygulaBtn;
    QPushButton* TumunuSifirlaBtn;
    QPushButton* KapatBtn;

    void UygulaClick();
    void SifirlaClick();
    void TumunuSifirlaClick();

    // Closing writes the file; a file that cannot be written keeps the window open.
    void done(int result) override;

private:
    void windowChosen();
    void showRules();
    void startRuleChanged();
    void endRuleChanged();
    void hint(QPushButton* at, const QString& text);

    QString path_;
    CustomDateTable table_;
    QString lastHint_;
};

} // namespace ravon
