#pragma once
// Where the built program folder (with the template databases) is for tests.
#include <QString>

QString builtProgramDir();
QString builtTemplate(const QString& fileName); // e.g. "SABLON.GDB"
