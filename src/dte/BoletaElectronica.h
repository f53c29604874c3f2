#pragma once

#include "dte/EmisorDte.h"

#include <QByteArray>
#include <QString>

namespace abarrix {
struct AppContext;
}

namespace abarrix::dte {

// What the electronic receipt screen does: the issuer data and switch, the CAF and the
// certificate, each outcome told through the Prompter.
class BoletaElectronica {
public:
    explicit BoletaElectronica(AppContext& ctx);

    // The issuer as stored. Throws DbError.
    EmisorDte actual();
    // Keeps the issuer. Switching on asks for complete issuer data and folios to use; a refusal
    // is told and nothing is kept.
    bool guardar(const EmisorDte& emisor);
    // Loads the CAF in file `ruta` for `emisor` (as the screen holds it).
    bool cargarCaf(const QString& ruta, const EmisorDte& emisor);
    // Loads the PKCS#12 in `ruta` opened with `clave` into the data root.
    bool cargarCertificado(const QString& ruta, const QByteArray& clave);
    // The folios left and the certificate, one line each.
    QString estado();

private:
    AppContext& m_ctx;
};

}  // namespace abarrix::dte
