#pragma once
// The start-up of the administration program: one running copy, splash, login, data module,
// main window, message loop.
#include <QString>

namespace platform {
class SingleInstance;
}

namespace ravon {

// The lock file that keeps a second copy from starting.
QString ravonLockPath();

// Step 1: takes the lock; when another copy holds it, says so and returns false (the
// program then ends with exit code 0).
bool claimSingleInstance(platform::SingleInstance& guard);

// The windows of the main menu: companies, periods, connection settings, and the user and
// rights editors shared with the main program.
void registerAdminWindows();

// Runs the program in the running QApplication and returns its exit code. The lock file is
// the program's own unless a test names another.
int RunRavon(const QString& lockPath = ravonLockPath());

} // namespace ravon
