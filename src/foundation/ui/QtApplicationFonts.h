#pragma once

#include "foundation/ApplicationFonts.h"

#include <QList>

namespace abarrix {

// Font files registered with Qt for this run of the program only.
class QtApplicationFonts : public ApplicationFonts {
public:
    bool add(const QString& file) override;
    void removeAll() override;

private:
    QList<int> m_ids;
};

}  // namespace abarrix
