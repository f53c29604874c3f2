/*
 * Helpers shared by the console's screens. SeguridadActual builds the folder work from the
 * parameters Config.Ini holds at the moment of the call, and Ejecutar wraps one such operation
 * with a busy cursor and a message. Conectar opens a screen's own connection, showing the
 * connection screen first when the saved parameters fail. PantallaConfiguracion connects while it
 * is being constructed, so derived screens check conectada() before using m_db. They send database
 * calls through leer and aplicar, so a DbError is shown as a message instead of escaping.
 */
#include "console/ui/Consola.h"

#include "data/ConexionBD.h"
#include "foundation/Prompter.h"
#include "foundation/ui/TfrmConexionBD.h"

#include <QApplication>

namespace abarrix::consola {

Seguridad SeguridadActual(const platform::DataRoot& root, Prompter& prompter)
{
    // The parameters are read on each call, so a change saved in the connection screen applies to
    // the next operation.
    return Seguridad(root, ConexionBD(root.configIni(), prompter).readParams());
}

void Ejecutar(Prompter& prompter, const std::function<Resultado()>& operacion)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Resultado resultado = operacion();
    QApplication::restoreOverrideCursor();
    if (resultado.ok)
        prompter.information(resultado.mensaje);
    else
        prompter.error(resultado.mensaje);
}

void MostrarConexion(const platform::DataRoot& root, Prompter& prompter, QWidget* parent)
{
    Database prueba(QStringLiteral("consola-prueba"));
    TfrmConexionBD screen(root.configIni(), prueba, prompter, parent);
    screen.modoConsola();
    screen.exec();
}

bool Conectar(Database& db, const platform::DataRoot& root, Prompter& prompter, QWidget* parent)
{
    ConexionBD conexion(root.configIni(), prompter);
    if (!conexion.testStoredConnection(db)) {
        prompter.information(QStringLiteral(
            "No se puede establecer conexion. Por favor configure los parametros en la siguiente Pantalla."));
        MostrarConexion(root, prompter, parent);
        // The screen saves what it confirms, so the parameters are read again before the open
        // below; if nothing usable was saved, the open fails and its error is shown.
        db.setParams(conexion.readParams());
    }
    try {
        db.open();
        return true;
    } catch (const DbError& e) {
        prompter.error(e.message());
        return false;
    }
}

// Conectar runs in the initializer list and opens m_db; m_db and m_prompter are declared before
// m_conectada, so both exist by then.
PantallaConfiguracion::PantallaConfiguracion(const platform::DataRoot& root, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_conectada(Conectar(m_db, root, prompter, parent))
{
}

bool PantallaConfiguracion::leer(const std::function<void()>& trabajo)
{
    try {
        trabajo();
        return true;
    } catch (const DbError& e) {
        m_prompter.error(e.message());
        return false;
    }
}

Aviso PantallaConfiguracion::aplicar(const std::function<Aviso()>& trabajo)
{
    Aviso aviso;
    // leer has already shown the failure, so an empty Aviso is returned with no second message,
    // and it counts as not done.
    if (!leer([&] { aviso = trabajo(); }))
        return {};
    if (aviso.hecho)
        m_prompter.information(aviso.texto);
    else
        m_prompter.warning(aviso.texto);
    return aviso;
}

}  // namespace abarrix::consola
