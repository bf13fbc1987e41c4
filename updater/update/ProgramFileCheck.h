#pragma once
// A program file of an update package looked into as a whole before it may replace a working
// program: a complete ELF file of this machine's kind (its header, program headers and
// sections all within the file), which starts and, asked for nothing else than its version,
// answers with the name of the program it is to replace and the version of this update: any
// other working program of the machine is no program of this package. Each check returns
// what is wrong, or nullopt when the file passes.
#include "updater/update/ChildProgress.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace updater {

// The file's bytes as a program of this machine: class, byte order, machine and the extents
// of every header and section.
std::optional<QString> elfProblem(const QByteArray& bytes);

// The version of this update: the updater is built and shipped with the programs of its
// package, so theirs is the same.
QString packageVersion();

// What a program of the package answers for "--version" alone: its name and the version, as
// the programs print it.
QString expectedVersionAnswer(const QString& programName, const QString& version);

// The answer a program printed, held against what the program programName of this package
// answers.
std::optional<QString> versionAnswerProblem(const QString& answer, const QString& programName,
                                            const QString& version);

// Runs the program with "--version" alone; it must end, having answered as the program
// programName of this package does. One that stops making progress (ChildProgress.h) is ended.
std::optional<QString> startProblem(const QString& path, const QString& programName,
                                    const ProgressLimits& limits);

} // namespace updater
