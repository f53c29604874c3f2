#pragma once

#include <functional>

namespace abarrix {

class Prompter;

// Runs `trabajo`; a database failure is shown through the prompter and gives false, so a
// screen's action ends with a message instead of half done.
bool ConBase(Prompter& prompter, const std::function<void()>& trabajo);

}  // namespace abarrix
