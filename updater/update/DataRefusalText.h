#pragma once
// The engine refuses a change of structure for what the firm's data holds: a column made NOT
// NULL while rows hold no value in it, a unique key or index over values several rows share.
// The administrator is told that in Turkish, naming the table, the column and the cause; the
// engine's own words follow as the detail. The data is the firm's own: no other user is blamed.
#include <QString>
#include <optional>

namespace updater {

// The Turkish text of the engine's refusal (its message) of the statement (its text, which
// names the table when the message does not); nullopt when the refusal is not one over the
// data.
std::optional<QString> dataRefusalText(const QString& engineText, const QString& statementText);

} // namespace updater
