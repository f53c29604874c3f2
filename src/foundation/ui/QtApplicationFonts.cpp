/*
 * Registers font files with Qt, keeping each file's id so a repeated add is skipped and removeAll
 * can unregister them.
 */
#include "foundation/ui/QtApplicationFonts.h"

#include <QFontDatabase>

namespace abarrix {

bool QtApplicationFonts::add(const QString& file)
{
    if (m_ids.contains(file))
        return true;
    const int id = QFontDatabase::addApplicationFont(file);
    // A negative id means Qt refused the file.
    if (id < 0)
        return false;
    m_ids.insert(file, id);
    return true;
}

void QtApplicationFonts::removeAll()
{
    for (int id : std::as_const(m_ids))
        QFontDatabase::removeApplicationFont(id);
    m_ids.clear();
}

}  // namespace abarrix
