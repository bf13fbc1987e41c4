#pragma once
// The warnings Qt's item views give while a clerk types: "closeEditor called with an editor
// that does not belong to this view" says a cell editor was closed that the view had already
// let go (the window built its rows again while the cell was being committed). Every other
// message goes on to the handler that was there before.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <utility>

class ViewWarnings
{
public:
    ViewWarnings()
    {
        instance() = this;
        previous_ = qInstallMessageHandler(&ViewWarnings::handle);
    }
    ~ViewWarnings()
    {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    ViewWarnings(const ViewWarnings&) = delete;
    ViewWarnings& operator=(const ViewWarnings&) = delete;

    // The warnings seen since the last call.
    QStringList take() { return std::exchange(seen_, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        ViewWarnings* self = instance();
        if (self && type == QtWarningMsg && text.startsWith(QLatin1String("QAbstractItemView::"))) {
            self->seen_ << text;
            return;
        }
        if (self && self->previous_)
            self->previous_(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    static ViewWarnings*& instance()
    {
        static ViewWarnings* current = nullptr;
        return current;
    }

    QtMessageHandler previous_ = nullptr;
    QStringList seen_;
};
