#pragma once
// One report template open in the designer: its bands and their objects, read and changed
// through the template's own XML so that nothing the designer does not know is lost. An edit
// after which the report engine could no longer read a template it read before is refused and
// leaves the template as it was.
#include "designer/TemplateXml.h"
#include "platform/report/ReportTemplate.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace designer {

// What a row of the designer's tree stands for: the report, a band, or an object of a band
// (indices count elements only, in the order they are written).
struct TemplateItem
{
    int band = -1;
    int object = -1;
    bool isReport() const { return band < 0; }
    bool isBand() const { return band >= 0 && object < 0; }
    bool isObject() const { return band >= 0 && object >= 0; }
    bool operator==(const TemplateItem& o) const { return band == o.band && object == o.object; }
};

class TemplateDocument
{
public:
    // Reads the file; false with a message naming the file and the fault when it is missing or
    // not well-formed XML with a <report> root. The document is then empty and has no path.
    bool load(const QString& path, QString* error);
    bool loadBytes(const QByteArray& bytes, QString* error);
    // A blank A4 page with a title band, for a report that has no file yet.
    void newReport();

    QString path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    QByteArray bytes() const { return xml_.serialize(); }
    bool modified() const { return bytes() != savedBytes_; }
    // Writes the bytes to the file, keeping the previous one as .bak (see saveReportTemplate).
    bool save(QString* error);

    // The engine's reading of the current bytes; false with the engine's reason.
    bool engineTemplate(ReportTemplate* out, QString* error) const;

    int bandCount() const;
    int objectCount(int band) const;
    const XmlNode* node(const TemplateItem& item) const;
    // "Title band", "text: [Firma]" and the like, for the tree.
    QString caption(const TemplateItem& item) const;
    // The attributes a property table offers for the item: those it has, then the known ones
    // of its kind it lacks.
    QStringList propertyNames(const TemplateItem& item) const;
    bool hasText(const TemplateItem& item) const; // texts and barcodes carry a text

    bool setProperty(const TemplateItem& item, const QString& name, const QString& value,
                     QString* error);
    bool setText(const TemplateItem& item, const QString& text, QString* error);
    // Moves an object by millimetres (its x and y).
    bool moveObject(const TemplateItem& item, double dx, double dy, QString* error);
    // Adds an object of the kind ("text", "line", "rect") at the end of the band; returns its
    // item, or an item with object -1 on refusal.
    TemplateItem addObject(int band, const QString& kind, QString* error);
    bool removeObject(const TemplateItem& item, QString* error);
    bool canUndo() const { return !undo_.empty(); }
    void undo();

    static QString formatMillimetres(double value);

private:
    XmlNode* mutableNode(const TemplateItem& item);
    std::vector<int> bandIndices() const;
    // Keeps the edit when the engine still reads the template (or never did); else restores.
    bool commit(const TemplateXml& before, QString* error);

    TemplateXml xml_;
    QByteArray savedBytes_;
    QString path_;
    std::vector<QByteArray> undo_;
};

} // namespace designer
