// Stands for the platform's console messages about misuse that the program survives (a
// presentation refused, a constraint broken): printed to the standard error and kept, in order,
// for tests to read.
#pragma once

#include <string>
#include <vector>

namespace sys::ui {

void consoleLog(std::string message);
std::vector<std::string> consoleMessages();
void clearConsoleMessages();

} // namespace sys::ui
