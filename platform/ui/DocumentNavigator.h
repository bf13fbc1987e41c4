#pragma once
// The navigator of the document windows: three tool buttons, "Düzenle" (start editing the
// shown stored document), "Vazgeç" (drop the unsaved changes: the stored document again, or
// a new one when it was never saved) and "Yenile" (the stored document read again). The
// window owns what each one does; this widget only offers the buttons and says which was
// pressed.
#include <QWidget>

class QToolButton;

class DocumentNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentNavigator(QWidget* parent = nullptr);

    QToolButton* editButton() const { return edit_; }
    QToolButton* cancelButton() const { return cancel_; }
    QToolButton* refreshButton() const { return refresh_; }

signals:
    void editRequested();
    void cancelRequested();
    void refreshRequested();

private:
    QToolButton* edit_ = nullptr;
    QToolButton* cancel_ = nullptr;
    QToolButton* refresh_ = nullptr;
};
