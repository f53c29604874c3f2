/*
 * Runs the given work; a DbError is shown through the prompter and gives false, while other
 * exceptions propagate.
 */
#include "foundation/ConBase.h"

#include "data/Database.h"
#include "foundation/Prompter.h"

namespace abarrix {

bool ConBase(Prompter& prompter, const std::function<void()>& trabajo)
{
    try {
        trabajo();
        return true;
    } catch (const DbError& e) {
        prompter.error(e.message());
        return false;
    }
}

}  // namespace abarrix
