#include "platform/ui/ApplicationSetup.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/OpenEditors.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's own texts its Turkish translation lacks (the file dialog's kinds of entry, named in a
// context the translation does not have yet).
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("Klasör")},
            {"Drive", QStringLiteral("Sürücü")},
            {"File", QStringLiteral("Dosya")},
            {"%1 File", QStringLiteral("%1 Dosyası")},
        };
        return texts.value(QByteArray(sourceText));
    }
};

} // namespace

void useTurkishSystemLocale()
{
    // Qt reads the machine's locale from the environment once, at its first use, and keeps
    // it: read it with a Turkish environment, then give the environment back untouched.
    const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray was = qgetenv("LC_ALL");
    qputenv("LC_ALL", "tr_TR.UTF-8");
    (void)QLocale::system();
    if (wasSet)
        qputenv("LC_ALL", was);
    else
        qunsetenv("LC_ALL");
}

bool setUpTurkishDesktop(QCoreApplication& app)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(turkish);
    typeWholeDates(app);
    commitEditorsBeforeSaveKeys();
    auto* translator = new QTranslator(&app);
    if (!translator->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    return true;
}
