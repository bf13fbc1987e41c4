#pragma once
// Ending the program in order when it did not choose to: a termination signal, or a lost
// connection the user does not take up again. No questions are asked: the steps the windows
// registered run (the main window ends its session), every transaction still open is rolled
// back, every database let go, and the process ends with exit code 0.
#include <functional>

class QObject;

namespace core {

// A step of the end; it is dropped when its owner is destroyed. Steps run newest first and
// must not ask anything.
void addProgramEndStep(QObject* owner, std::function<void()> step);

[[noreturn]] void endProgramInOrder();

} // namespace core
