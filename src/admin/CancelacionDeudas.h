#pragma once

#include <QDate>

namespace abarrix {

struct AppContext;

// The cancellation of every customer's debt due by `hoy`: after the "ADVERTENCIA" question,
// each customer's receipt debt and the notebook lines dated `hoy` or earlier are written off
// and recorded as one debt operation; notebook instalments dated later stay owed. Everything
// is done in one transaction. True when it was done; a refusal or failure is told.
bool CancelarDeudas(AppContext& ctx, const QDate& hoy = QDate::currentDate());

}  // namespace abarrix
