#pragma once

#include <QDate>
#include <QString>

namespace abarrix {
class Database;
}

namespace abarrix::dte {

// The shop as issuer of electronic receipts, kept among the shop's settings (VARIOS).
struct EmisorDte {
    bool activa = false;     // "Boleta electrónica": off, the till works as it always did
    QString rut;             // issuer RUT, as the SII writes it
    QString razonSocial;
    QString giro;            // line of business
    QString direccion;
    QString comuna;
    int numeroResolucion = 0;
    QDate fechaResolucion;
    QString rutEnvia;        // the certificate holder's RUT, who sends the envelopes

    bool operator==(const EmisorDte&) const = default;
};

// Reads the issuer from the settings; missing rows read as empty and the feature off.
EmisorDte LeerEmisor(Database& db);
// Keeps the issuer in the settings, in one transaction. Throws DbError.
void GuardarEmisor(Database& db, const EmisorDte& emisor);
// The first fault that keeps the issuer from issuing receipts, in Spanish; empty when complete.
QString FaltaEnEmisor(const EmisorDte& emisor);

}  // namespace abarrix::dte
