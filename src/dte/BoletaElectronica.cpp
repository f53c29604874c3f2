/*
 * Carries out the electronic receipt screen's actions on the database, the data root and the
 * Prompter held in the AppContext. Each action method runs its checks, calls the CAF, issuer and
 * certificate functions, and reports every outcome through the Prompter, so callers need only its
 * bool or text result. guardar, cargarCaf, cargarCertificado and estado catch the errors they
 * expect and show them rather than pass them on; actual() does not.
 */
#include "dte/BoletaElectronica.h"

#include "data/Database.h"
#include "dte/Caf.h"
#include "dte/FirmaXml.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"

#include <QFile>

#include <optional>

#include <stdexcept>

namespace abarrix::dte {

namespace {

QString fecha(const QDateTime& t)
{
    // The time is converted to local time first, so the printed day is the user's day.
    return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// The file's bytes, or nothing when it cannot be read (and the user is told).
std::optional<QByteArray> leerArchivo(Prompter& prompter, const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        prompter.error(QStringLiteral("No se pudo leer el archivo %1.").arg(ruta));
        return std::nullopt;
    }
    return archivo.readAll();
}

bool hayFolios(Database& db)
{
    // Counts folios from CAFs still valid today across both receipt types; one type with folios
    // left is enough.
    for (const EstadoFolios& e : FoliosRestantes(db, QDate::currentDate())) {
        if (e.restantes > 0)
            return true;
    }
    return false;
}

}  // namespace

BoletaElectronica::BoletaElectronica(AppContext& ctx) : m_ctx(ctx) {}

EmisorDte BoletaElectronica::actual()
{
    return LeerEmisor(m_ctx.db);
}

bool BoletaElectronica::guardar(const EmisorDte& emisor)
{
    try {
        // The checks run only when switching on; an inactive issuer is kept as it is, whatever its
        // data.
        if (emisor.activa) {
            // A non-empty text from FaltaEnEmisor is the reason shown to the user.
            if (const QString falta = FaltaEnEmisor(emisor); !falta.isEmpty()) {
                m_ctx.prompter.warning(falta);
                return false;
            }
            if (!hayFolios(m_ctx.db)) {
                m_ctx.prompter.warning(QStringLiteral("No se puede activar la boleta electrónica sin folios: cargue"
                                                      " primero un CAF del SII."));
                return false;
            }
        }
        GuardarEmisor(m_ctx.db, emisor);
        m_ctx.prompter.information(QStringLiteral("Datos de la boleta electrónica grabados."));
        return true;
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
}

bool BoletaElectronica::cargarCaf(const QString& ruta, const EmisorDte& emisor)
{
    const std::optional<QByteArray> datos = leerArchivo(m_ctx.prompter, ruta);
    // leerArchivo has already told the user, so nothing more is shown.
    if (!datos)
        return false;
    try {
        const Caf caf = LeerCaf(*datos);
        const ResultadoCarga r = CargarCaf(m_ctx.db, emisor, caf, QDate::currentDate());
        // A rejection is shown as a warning and no success message follows.
        if (!r.rechazo.isEmpty()) {
            m_ctx.prompter.warning(r.rechazo);
            return false;
        }
        m_ctx.prompter.information(
            QStringLiteral("CAF cargado: folios %1 a %2 de tipo %3.").arg(caf.desde).arg(caf.hasta).arg(caf.tipo));
        // The few-folios warning comes after the success message.
        if (!r.aviso.isEmpty())
            m_ctx.prompter.warning(r.aviso);
        return true;
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    } catch (const std::runtime_error& e) {
        m_ctx.prompter.error(QString::fromStdString(e.what()));
    }
    return false;
}

bool BoletaElectronica::cargarCertificado(const QString& ruta, const QByteArray& clave)
{
    const std::optional<QByteArray> datos = leerArchivo(m_ctx.prompter, ruta);
    if (!datos)
        return false;
    try {
        const CertificadoDte cert = LeerPkcs12(*datos, clave);
        QString error;
        if (!GuardarCertificado(m_ctx.root, cert, &error)) {
            m_ctx.prompter.error(QStringLiteral("No se pudo guardar el certificado: %1").arg(error));
            return false;
        }
        const DatosCertificado d = DescribirCertificado(cert);
        m_ctx.prompter.information(
            QStringLiteral("Certificado de %1 cargado; vence el %2.").arg(d.titular, fecha(d.venceEl)));
        return true;
    } catch (const std::runtime_error& e) {
        m_ctx.prompter.error(QString::fromStdString(e.what()));
    }
    return false;
}

QString BoletaElectronica::estado()
{
    QStringList lineas;
    try {
        for (const EstadoFolios& e : FoliosRestantes(m_ctx.db, QDate::currentDate())) {
            lineas << (e.restantes > 0 ? QStringLiteral("Tipo %1: %2 folios disponibles, siguiente %3.")
                                             .arg(e.tipo)
                                             .arg(e.restantes)
                                             .arg(e.siguiente)
                                       : QStringLiteral("Tipo %1: sin folios.").arg(e.tipo));
            // A type with no folios gets no extra warning, because its line already says so.
            if (e.restantes > 0 && !AvisoFolios(e).isEmpty())
                lineas << AvisoFolios(e);
        }
    } catch (const DbError& e) {
        // A database failure becomes one line, and the certificate line still follows.
        lineas << e.message();
    }
    // The certificate is read from the data root outside the try, so its line does not depend on
    // the database.
    const std::optional<CertificadoDte> cert = CargarCertificado(m_ctx.root);
    lineas << (cert ? QStringLiteral("Certificado de %1, vence el %2.")
                          .arg(DescribirCertificado(*cert).titular, fecha(DescribirCertificado(*cert).venceEl))
                    : QStringLiteral("Sin certificado digital en este equipo."));
    return lineas.join(QLatin1Char('\n'));
}

}  // namespace abarrix::dte
