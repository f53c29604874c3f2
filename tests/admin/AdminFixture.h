#pragma once
// A shop database, its data root and a scripted prompter, for the administration tests.

#include "TestSupport.h"

#include "foundation/AppContext.h"

namespace abarrix::test {

struct AdminFixture {
    TempDataRoot root;
    TestDatabase t{root.path() + "/db.fdb"};
    ScriptedPrompter prompter;
    AppContext ctx{root.root(), t.db(), prompter};

    Database& db() { return t.db(); }
    QVariant valor(const QString& sql, const QVariantMap& binds = {}) { return t.db().scalar(sql, binds); }
    int cuenta(const QString& sql, const QVariantMap& binds = {}) { return valor(sql, binds).toInt(); }
};

}  // namespace abarrix::test
