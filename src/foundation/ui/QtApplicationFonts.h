#pragma once

#include "foundation/ApplicationFonts.h"

#include <QHash>
#include <QList>

namespace abarrix {

// Font files registered with Qt for this run of the program only. A file added again (the
// settings reloaded) is registered once.
class QtApplicationFonts : public ApplicationFonts {
public:
    bool add(const QString& file) override;
    void removeAll() override;

private:
    QHash<QString, int> m_ids;  // by file
};

}  // namespace abarrix
