#pragma once

#include "TestSupport.h"

#include "foundation/AppContext.h"

#include <QDate>

namespace abarrix::test {

// The sample shop of `abarrix --demo` laid out in a database of its own, with this PC's
// register ("PCDEMO") and its settings read, before its history is written.
struct TiendaDemo {
    TiendaDemo();

    TempDataRoot root;
    TestDatabase base{root.path() + QStringLiteral("/demo.fdb")};
    ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    QDate hoy = QDate::currentDate();
};

}  // namespace abarrix::test
