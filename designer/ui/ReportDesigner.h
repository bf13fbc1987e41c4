#pragma once
// The report designer: the template's bands and objects in a tree, the chosen one's properties
// in a table, objects added, removed and moved, and a live preview of the first pages filled
// with sample data. Saving writes back to the same file, the previous one kept as .bak.
#include "designer/TemplateDocument.h"

#include <QDialog>

class QLabel;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);

    // Opens the file; false (after telling the user) when it cannot be read as a template, in
    // which case the designer holds nothing and the file is left untouched.
    bool openFile(const QString& path);
    // Starts on a blank report, saved under a name the user gives.
    void openNew();

    designer::TemplateDocument& document() { return doc_; }
    designer::TemplateItem currentItem() const;
    void selectItem(const designer::TemplateItem& item);
    // The commands of the window, also called by tests.
    bool setProperty(const QString& name, const QString& value);
    void addObject(const QString& kind);
    void removeCurrent();
    void moveCurrent(double dx, double dy);
    void undo();
    bool save();
    QTableWidget* propertyTable() const { return properties_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* previewLabel() const { return preview_; }
    QString previewError() const { return previewError_; }

    // The file name a new template is saved under; replaceable so tests answer it.
    static std::function<QString(QWidget*)>& askSavePath();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void rebuildTree(const designer::TemplateItem& select);
    void fillProperties();
    void propertyEdited(int row, int column);
    void refreshPreview();
    void updateCaption();
    void tell(const QString& message);

    designer::TemplateDocument doc_;
    QTreeWidget* tree_ = nullptr;
    QTableWidget* properties_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* status_ = nullptr;
    QSpinBox* page_ = nullptr;
    QString previewError_;
    bool filling_ = false;
};
