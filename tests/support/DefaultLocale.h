#pragma once
// The default locale for the life of a fixture or a test, and the previous one back at the end:
// the tests of one program share the process, and later tests (and widgets built later) read
// the default. Set it before the widgets it concerns are built (a widget keeps the default it
// was built under).
#include <QLocale>

class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) : previous_(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(previous_); }

    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale previous_;
};
