#pragma once
// What the programs do with an error no window caught: the one place behind every slot and
// event handler (ProgramApplication::notify) hands it here.
#include <exception>

namespace db {
class DbError;
}

namespace core {

// "Hata :" with the text of the error; a lost connection goes to tellLostConnection.
void reportEscapedError(std::exception_ptr error);

// Told once however many calls fail with it: asks whether to connect again with the same
// settings; yes attaches every database again (asked again while that fails), no ends the
// program in order.
void tellLostConnection(const db::DbError& error);

} // namespace core
