#pragma once
// A program file of an update package looked into as a whole before it may replace a working
// program: a complete ELF file of this machine's kind (its header, program headers and
// sections all within the file), which starts and prints its version when asked for nothing
// else. Each check returns what is wrong, or nullopt when the file passes.
#include <QByteArray>
#include <QString>
#include <optional>

// The file's bytes as a program of this machine: class, byte order, machine and the extents
// of every header and section.
std::optional<QString> elfProblem(const QByteArray& bytes);

// Runs the program with "--version" alone; it must end well within timeoutMs, having printed
// something.
std::optional<QString> startProblem(const QString& path, int timeoutMs);
