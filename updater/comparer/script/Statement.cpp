/*
 * Splits a statement's text into lines and builds its short label, which falls back on the first
 * of those lines, so SetText has to run before Caption for a statement whose action has no wording
 * here.
 */
#include "updater/comparer/script/Statement.h"

#include <QRegularExpression>

namespace comparer {

void TStatement::SetText(const QString& text)
{
    // CR LF stands before the lone CR so that the pair counts as one break: "a\r\nb" gives two
    // lines, not three with an empty one between.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    m_text = text;
    Lines = text.split(kBreak);
}

QString TStatement::Caption() const
{
    QString caption;
    // A field's label puts the parent's name first and reads "alter" whatever Action holds: parent
    // T and object C give "T (C): alter".
    if (ObjType == objtype::Field) {
        caption = ParentName + QStringLiteral(" (") + ObjName + QStringLiteral("): alter");
    } else {
        const char* suffix = nullptr;
        switch (Action) {
        case action::Create:
            suffix = ": create";
            break;
        case action::Alter:
            suffix = ": alter";
            break;
        case action::Drop:
            suffix = ": drop";
            break;
        case action::EmptyBody:
            suffix = ": empty body";
            break;
        case action::RestoreBody:
            suffix = ": restore body";
            break;
        case action::CreateEmpty:
            suffix = ": create empty";
            break;
        case action::EmptyBeforeDrop:
            suffix = ": empty before drop";
            break;
        case action::Description:
            suffix = ": description";
            break;
        case action::Insert:
            suffix = ": insert";
            break;
        case action::Update:
            suffix = ": update";
            break;
        case action::Delete:
            suffix = ": delete";
            break;
        default:
            break;
        }
        if (suffix)
            caption = ObjName + QString::fromLatin1(suffix);
    }
    if (caption.isEmpty() && !Lines.isEmpty())
        caption = Lines.first();
    return caption;
}

} // namespace comparer
