/*
 * Reads the date-range rules from an INI file, holds the table the program shares and checks a
 * rule's X values. Reading refuses nothing: a value out of range stays in its row until
 * ruleCountsInRange is asked.
 */
#include "core/DateRangeRules.h"

#include "core/IniFile.h"

namespace core {

DateRangeRuleTable readCustomDateIni(const QString& path)
{
    IniFile ini;
    ini.load(path);
    DateRangeRuleTable rules;
    for (const QString& section : ini.sections()) {
        DateRangeRule rule;
        rule.FORMADI =
            ini.readString(section, QStringLiteral("FormAdı"), QStringLiteral("Yok")).left(30);
        // A missing key reads as 0, so a section without codes gives the working date as both
        // start and end.
        rule.BASTARIH = ini.readInteger(section, QStringLiteral("BasTarih"), 0);
        rule.SONTARIH = ini.readInteger(section, QStringLiteral("SonTarih"), 0);
        rule.BTARIHXAY = ini.readInteger(section, QStringLiteral("BTXAy"), 0);
        rule.STARIHXAY = ini.readInteger(section, QStringLiteral("STXAy"), 0);
        rule.BTARIHXGUN = ini.readInteger(section, QStringLiteral("BTXGun"), 0);
        rule.STARIHXGUN = ini.readInteger(section, QStringLiteral("STXGun"), 0);
        rules.append(rule);
    }
    return rules;
}

bool ruleCountsInRange(const DateRangeRule& rule)
{
    const auto within = [](int code, int months, int days) {
        // Only the X its code uses is tested, limits included: with code 3, 120 months pass and
        // 121 do not, while code 1 ignores both.
        if (code == 3)
            return months >= -MaxRuleMonths && months <= MaxRuleMonths;
        if (code == 4)
            return days >= -MaxRuleDays && days <= MaxRuleDays;
        return true;
    };
    return within(rule.BASTARIH, rule.BTARIHXAY, rule.BTARIHXGUN) &&
           within(rule.SONTARIH, rule.STARIHXAY, rule.STARIHXGUN);
}

QString customDateIniPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/CustomDate.INI");
}

DateRangeRuleTable& TarihTmp()
{
    // Built on the first call; every caller gets the same table by reference, so a change shows
    // everywhere.
    static DateRangeRuleTable table;
    return table;
}

} // namespace core
