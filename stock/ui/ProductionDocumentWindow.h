#pragma once
// The conduct the production document windows (orders, results, non-standard production)
// share: the date, series and number boxes with their numbering, the button row with the
// navigator, going back to the stored document, and the print.
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "db/DbError.h"
#include "stock/ui/ProductionUi.h"

#include <QDate>
#include <QList>
#include <optional>

class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class Report;

class SeriesNumberEdits;

class ProductionDocumentWindow : public ModuleWindow
{
    Q_OBJECT
public:
    void applyDefaultSeries(); // entering the empty series box of a new document
    // Leaving the series box: a new document takes the series' next number.
    virtual void setSeries(const QString& series);
    // Leaving the number box: the stored document of that series and number opens.
    void setNumber(const QString& number);
    // The navigator: "Düzenle" (refused to a clerk who may not change a loaded document),
    // "Vazgeç" and "Yenile" (the stored document read again; a new one when it was never saved).
    void editDocument();
    void cancelEdit();
    void refresh();
    virtual bool buildReport(Report& report, QString* error) const = 0;
    void print();

    QString defaultSeries() const;

protected:
    // moduleKey is the window's registry key and object name.
    ProductionDocumentWindow(QWidget* parent, const char* moduleKey, const QString& title);

    virtual int documentKey() const = 0; // 0 for a document never saved
    virtual bool openStored(int key) = 0;
    virtual void startNew() = 0;
    virtual qint64 nextNumber(const QString& series) = 0;
    virtual std::optional<int> findByNumber(const QString& series, double number) = 0;
    // The typed number is another stored document's.
    virtual void numberFound(int key);

    // "Evrak Tarihi" and "Evrak Seri -Sıra No" in the first two rows of the form.
    void addNumberRows(QGridLayout* form);
    // The buttons, then the navigator and the hide button on the right.
    QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons);
    // The date a new document starts on: the work date, or today without one.
    static QDate newDocumentDate();
    // Opens the stored document chosen in the list (nothing when it was closed without one).
    void openFromList(ProductionListDialog& list);
    // Shows the stored document load finds; false when there is none or reading it failed
    // (the failure told).
    template <class Load, class Show> static bool openLoaded(Load load, Show show)
    {
        try {
            const auto d = load();
            if (!d)
                return false;
            show(*d);
            return true;
        } catch (const db::DbError& e) {
            production::showDbError(e);
            return false;
        }
    }

    core::EditGuard guard_;
    SeriesNumberEdits* numbering_ = nullptr; // the series focus, numbering and look-ups
    bool modified_ = false;
    bool loading_ = false;
    QDateEdit* date_ = nullptr;
    QLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
};
