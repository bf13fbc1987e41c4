#include "platform/ApplicationSetup.h"

#include "platform/DateBox.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    typeDatesWithSeparators(app);
    auto* translator = new QTranslator(&app);
    if (!translator->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
