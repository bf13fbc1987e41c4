#include "core/DateRangeRules.h"

#include "core/IniFile.h"

#include <QtGlobal>

DateRangeRuleTable readCustomDateIni(const QString& path)
{
    IniFile ini;
    ini.load(path);
    DateRangeRuleTable rules;
    for (const QString& section : ini.sections()) {
        DateRangeRule rule;
        rule.FORMADI =
            ini.readString(section, QStringLiteral("FormAdı"), QStringLiteral("Yok")).left(30);
        rule.BASTARIH = ini.readInteger(section, QStringLiteral("BasTarih"), 0);
        rule.SONTARIH = ini.readInteger(section, QStringLiteral("SonTarih"), 0);
        const auto months = [&](const char* key) {
            return qBound(-MaxRuleMonths, ini.readInteger(section, QLatin1String(key), 0),
                          MaxRuleMonths);
        };
        const auto days = [&](const char* key) {
            return qBound(-MaxRuleDays, ini.readInteger(section, QLatin1String(key), 0),
                          MaxRuleDays);
        };
        rule.BTARIHXAY = months("BTXAy");
        rule.STARIHXAY = months("STXAy");
        rule.BTARIHXGUN = days("BTXGun");
        rule.STARIHXGUN = days("STXGun");
        rules.append(rule);
    }
    return rules;
}

QString customDateIniPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/CustomDate.INI");
}

DateRangeRuleTable& TarihTmp()
{
    static DateRangeRuleTable table;
    return table;
}
