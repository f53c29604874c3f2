#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace abarrix {
class Database;
}

namespace abarrix::dte {

struct EmisorDte;

// A folio authorisation (CAF) as the SII delivers it: the range, its stamp key and the
// authorisation block that goes inside every stamp.
struct Caf {
    int tipo = 0;                 // document type: 39 receipt, 41 exempt receipt
    QString rutEmisor;
    QString razonSocial;
    int desde = 0;
    int hasta = 0;
    QDate fechaAutorizacion;
    QString cafSinEspacios;       // the <CAF> element as the stamp carries it
    QByteArray clavePrivada;      // RSASK, PEM
    QString xml;                  // the whole file, as the database keeps it
};

// Folios of a CAF are usable this many months from their authorisation, as the SII rules.
inline constexpr int kMesesVigenciaCaf = 6;
// Fewer folios left than this (per document type) earns a warning.
inline constexpr int kFoliosPocos = 100;

// Reads a CAF file. Throws std::runtime_error with the reason in Spanish when it is not a CAF,
// its range is wrong or its private key does not belong to its public key.
Caf LeerCaf(const QByteArray& archivo);
// Reads a CAF kept in the database.
Caf LeerCafGuardado(const QString& xml);
// The date the CAF's folios stop being valid.
QDate VenceCaf(const Caf& caf);

struct ResultadoCarga {
    QString rechazo;  // why the CAF was not loaded; empty when it was
    QString aviso;    // a warning to show after loading (few folios left)
};
// Checks the CAF against the issuer, its dates and the ranges already loaded and keeps it.
ResultadoCarga CargarCaf(Database& db, const EmisorDte& emisor, const Caf& caf, const QDate& hoy);

struct EstadoFolios {
    int tipo = 0;
    int restantes = 0;   // folios still to use in valid CAFs
    int siguiente = 0;   // the next folio, 0 when none is left
};
// The folios left per document type (39 and 41), from CAFs still valid on `hoy`.
QList<EstadoFolios> FoliosRestantes(Database& db, const QDate& hoy);
// The warning for few folios left of `tipo`, or empty.
QString AvisoFolios(const EstadoFolios& estado);

// Signs `datos` with the CAF's key (SHA1withRSA) and gives the signature in base64.
QByteArray FirmarConCaf(const Caf& caf, const QByteArray& datos);

}  // namespace abarrix::dte
