#pragma once
// The text a window shows after "KAYIT İŞLEMİNDE HATA :" and the like: the database's own
// message for a database error, else what the exception says.
#include <QString>
#include <exception>

namespace db {

QString errorText(const std::exception& e);

} // namespace db
